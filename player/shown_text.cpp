#include "player/shown_text.h"

#include "platform/io/utf.h"

namespace player {

// diag::Report escapes control characters as it writes the line.
std::string ShownText(std::u16string_view text) { return io::Utf16ToUtf8(text); }

} // namespace player
