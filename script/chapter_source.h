// A chapter as its author writes it: UTF-8, any line ends, an optional
// byte-order mark, and "#" lines as notes. The build converts it to what the
// player reads (code page 932, CR LF, notes left out); the story checker
// maps the player's line numbers back to the source's by the same rule.
#pragma once

#include <string_view>
#include <vector>

namespace script {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

struct SourceLine {
  int number = 0;        // 1-based, in the source
  std::string_view text; // without its line end
};

// True for a line the build leaves out: an author's note.
bool IsAuthorNote(std::string_view line);

// The lines the converted chapter holds, in order: line k of the converted
// file is element k - 1. Lines end at LF (a CR before it is dropped).
std::vector<SourceLine> KeptSourceLines(std::string_view utf8);

} // namespace script
