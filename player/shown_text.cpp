#include "player/shown_text.h"

#include <cstdio>

#include "platform/io/utf.h"

namespace player {

std::string ShownText(std::u16string_view text) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] >= 0x20 && text[i] != 0x7F) continue;
    out += io::Utf16ToUtf8(text.substr(start, i - start));
    if (i < text.size()) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(text[i]));
      out += escaped;
    }
    start = i + 1;
  }
  return out;
}

} // namespace player
