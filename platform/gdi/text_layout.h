// Splitting text into lines: explicit line ends, and with word breaking,
// wrapping at spaces and between CJK characters. Pure layout over advances,
// so it is tested without fonts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gdi {

struct TextLine {
  std::size_t begin = 0; // code point indices, end exclusive
  std::size_t end = 0;
  std::int64_t width = 0; // pixels
};

enum class LineBreaks { Explicit, ExplicitAndWrap, None };

// UTF-16 to code points; a lone surrogate becomes U+FFFD.
std::u32string DecodeUtf16(std::u16string_view text);

// At least one line, even for empty text. With ExplicitAndWrap a line grows
// no wider than max_width unless one character alone is wider; the spaces
// at a wrap are left out of both lines. With None, line ends are characters
// like any other (drawn as nothing).
std::vector<TextLine> LayoutLines(std::u32string_view text, const std::function<int(char32_t)>& advance,
                                  std::int64_t max_width, LineBreaks breaks);

} // namespace gdi
