/*
 * Walks a chapter's text once and keeps its lines, notes left out, as views into the caller's
 * buffer, which must outlive the result.
 */
#include "script/chapter_source.h"

namespace script {

bool IsAuthorNote(std::string_view line) { return !line.empty() && line.front() == '#'; }

std::vector<SourceLine> KeptSourceLines(std::string_view utf8) {
  if (utf8.starts_with(kUtf8ByteOrderMark)) utf8.remove_prefix(kUtf8ByteOrderMark.size());
  std::vector<SourceLine> kept;
  int number = 0;
  std::size_t start = 0;
  while (start < utf8.size()) {
    std::size_t end = utf8.find('\n', start);
    if (end == std::string_view::npos) end = utf8.size();
    std::string_view line = utf8.substr(start, end - start);
    start = end + 1;
    ++number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!IsAuthorNote(line)) kept.push_back(SourceLine{number, line});
  }
  return kept;
}

} // namespace script
