// UTF-8 <-> UTF-16 for the game's text (std::u16string) and the host's
// strings (file names, settings files, stderr). Never throws: anything that
// does not decode becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace io {

inline constexpr char16_t kReplacementChar = u'\uFFFD';

// Invalid, overlong or truncated sequences and encoded surrogates become one
// U+FFFD each.
std::u16string Utf8ToUtf16(std::string_view utf8);
// A lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

} // namespace io
