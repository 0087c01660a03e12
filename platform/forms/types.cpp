/*
 * Provides the rectangle arithmetic, default font and text conversion that the toolkit shares.
 * Right and bottom edges lie just outside a rectangle.
 */
#include "platform/forms/types.h"

#include <algorithm>

#include "platform/io/utf.h"

namespace forms {

Rect Intersect(const Rect& a, const Rect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that merely touch do not overlap: x ranges 0 to 10 and 10 to 20 give x0 = x1 = 10,
  // hence an empty result.
  if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect Union(const Rect& a, const Rect& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

gdi::FontSpec DefaultFont() {
  gdi::FontSpec f;
  f.face = "ＭＳ Ｐゴシック";
  f.points = 9;
  f.weight = gdi::FW_NORMAL;
  f.charset = gdi::SHIFTJIS_CHARSET;
  return f;
}

std::string ToUtf8(std::u16string_view text) { return io::Utf16ToUtf8(text); }
std::u16string FromUtf8(std::string_view text) { return io::Utf8ToUtf16(text); }

} // namespace forms
