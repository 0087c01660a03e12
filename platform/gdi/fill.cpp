// Fills: solid rectangles, and flood fill by scanline spans with an explicit
// stack, so that no area, however large or winding, can exhaust the call stack.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/objects.h"
#include "platform/gdi/text_runs.h"

namespace gdi {

BOOL FillSolidRect(HDC hdc, const RECT& rect, COLORREF colour) {
  DC* dc = As<DC>(hdc);
  if (!dc) return FALSE;
  Bitmap& b = *dc->bitmap;
  // FillRect refuses a width or height past 32 bits.
  const bool too_large = (long long)rect.right - rect.left > INT32_MAX || (long long)rect.bottom - rect.top > INT32_MAX;
  if (b.bits_per_pixel != 32 || too_large) { // packed and monochrome rows: the block path
    HBRUSH brush = CreateSolidBrush(colour);
    const int done = FillRect(hdc, &rect, brush);
    DeleteObject(brush);
    return done ? TRUE : FALSE;
  }
  const int x0 = std::max<LONG>(rect.left, 0), x1 = std::min<LONG>(rect.right, b.width);
  const int y0 = std::max<LONG>(rect.top, 0), y1 = std::min<LONG>(rect.bottom, b.height);
  const std::uint32_t pixel = PixelOf(colour & kRgbMask);
  const TextOverwrite text(&b, x0, y0, x1 - x0, y1 - y0);
  for (int y = y0; x0 < x1 && y < y1; ++y) std::fill(b.Row32(y) + x0, b.Row32(y) + x1, pixel);
  return TRUE;
}

BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF colour, UINT type) {
  DC* dc = As<DC>(hdc);
  if (!dc || (type != FLOODFILLSURFACE && type != FLOODFILLBORDER)) return FALSE;
  Bitmap& b = *dc->bitmap;
  if (x < 0 || y < 0 || x >= b.width || y >= b.height) return FALSE;
  // Compare in the bitmap's own format, as a colour drawn into it would land.
  const std::uint32_t target = b.colour() ? PixelOf(colour) : (IsLight(colour) ? kRgbMask : 0);
  const bool surface = type == FLOODFILLSURFACE;
  auto in_area = [&](int px, int py) { return (b.Get(px, py) == target) == surface; };
  if (!in_area(x, y)) return FALSE;

  // Find the whole area first, then paint: the brush may have the area's own colour.
  std::vector<bool> area(std::size_t(b.width) * b.height);
  auto take = [&](int px, int py) { return !area[std::size_t(py) * b.width + px] && in_area(px, py); };
  struct Seed {
    int x, y;
  };
  std::vector<Seed> stack{{x, y}};
  while (!stack.empty()) {
    const Seed s = stack.back();
    stack.pop_back();
    if (!take(s.x, s.y)) continue;
    int left = s.x, right = s.x;
    while (left > 0 && take(left - 1, s.y)) --left;
    while (right + 1 < b.width && take(right + 1, s.y)) ++right;
    for (int i = left; i <= right; ++i) area[std::size_t(s.y) * b.width + i] = true;
    // One seed for each run of the area in the rows above and below.
    for (int ny : {s.y - 1, s.y + 1}) {
      if (ny < 0 || ny >= b.height) continue;
      bool in_run = false;
      for (int i = left; i <= right; ++i) {
        const bool t = take(i, ny);
        if (t && !in_run) stack.push_back({i, ny});
        in_run = t;
      }
    }
  }
  const std::uint32_t paint = PixelOf(dc->brush->colour);
  for (int py = 0; py < b.height; ++py)
    for (int px = 0; px < b.width; ++px)
      if (area[std::size_t(py) * b.width + px]) b.Set(px, py, paint);
  return TRUE;
}

} // namespace gdi
