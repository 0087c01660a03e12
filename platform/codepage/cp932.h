// Code page 932 (Shift_JIS with the Windows extensions) and UTF-16, through
// glibc iconv: the one codec that script files, the text drawing call and
// the story checker all share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace codepage {

// Decodes; an undecodable sequence (a bad byte, or a lead byte with a trail
// byte that names no character) becomes one U+FFFD and decoding goes on.
// bad_columns, when given, receives the index in the result of each U+FFFD
// put there.
std::u16string Decode932(std::string_view bytes, std::vector<int>* bad_columns = nullptr);

// One UTF-16 code unit: its bytes, or "?" when the code page cannot hold it.
std::string Encode932Unit(char16_t unit);
// Unit by unit, as above.
std::string Encode932(std::u16string_view text);

} // namespace codepage
