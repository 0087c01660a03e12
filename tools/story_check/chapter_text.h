// A chapter file read as the player reads it, within its limits: code page
// 932, lines ending at CR LF, a lone CR or a lone LF. A chapter left in UTF-8
// is recognised (and read as UTF-8, so its lines can still be checked).
#pragma once

#include <string>
#include <vector>

namespace story_check {

struct ChapterLine {
  std::u16string text;
  std::vector<int> bad_columns; // 0-based, bytes that are not code page 932
  std::size_t bytes = 0;        // before decoding
};

struct ChapterText {
  bool ok = false;
  std::string reason; // why it cannot be read
  bool utf8 = false;  // valid UTF-8 beyond ASCII, or a UTF-8 byte-order mark
  bool byte_order_mark = false;
  std::vector<ChapterLine> lines;
};

ChapterText ReadChapter(const std::string& path);

} // namespace story_check
