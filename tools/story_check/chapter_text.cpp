/*
 * Reads a chapter in one piece, settles on one encoding for the whole file, then cuts the bytes
 * into lines and decodes each on its own. A failed read returns early with ok still false and the
 * reader's reason.
 */
#include "tools/story_check/chapter_text.h"

#include <algorithm>
#include <string_view>

#include "platform/codepage/cp932.h"
#include "platform/io/limits.h"
#include "platform/io/read_file.h"
#include "platform/io/utf.h"
#include "script/chapter_source.h"

namespace story_check {
namespace {

// Valid UTF-8 that holds more than ASCII: code page 932 text almost never is.
bool LooksLikeUtf8(std::string_view bytes) {
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return false;
  const std::u16string text = io::Utf8ToUtf16(bytes);
  return text.find(io::kReplacementChar) == std::u16string::npos;
}

} // namespace

ChapterText ReadChapter(const std::string& path) {
  ChapterText chapter;
  io::FileBytes file = io::ReadFile(path, io::limits::kChapterFileBytes);
  if (!file.ok) {
    chapter.reason = file.reason;
    return chapter;
  }
  chapter.ok = true;
  std::string_view bytes = file.bytes;
  chapter.byte_order_mark = bytes.starts_with(script::kUtf8ByteOrderMark);
  if (chapter.byte_order_mark) bytes.remove_prefix(script::kUtf8ByteOrderMark.size());
  chapter.utf8 = chapter.byte_order_mark || LooksLikeUtf8(bytes);
  std::size_t start = 0;
  // Cutting happens on bytes, before decoding, so each line keeps its length in the file. A break
  // at the very end adds no empty line: "a\r\n" gives one line, "a\n\nb" gives three.
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view raw = bytes.substr(start, end - start);
    start = end + 1;
    // CR LF counts as one break; without this step its LF would give an extra empty line and shift
    // all later numbers.
    if (end < bytes.size() && bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
    ChapterLine line;
    line.bytes = raw.size();
    line.text = chapter.utf8 ? io::Utf8ToUtf16(raw) : codepage::Decode932(raw, &line.bad_columns);
    chapter.lines.push_back(std::move(line));
  }
  return chapter;
}

} // namespace story_check
