#include "draw/draw_effect.h"
#include "draw/working_parts.h"

namespace DrawEffect {

using namespace gdi;
using detail::Magnitude;
using detail::MemorySurface;
using detail::Obj;

COLORREF BuildEdgeMask(HDC& mask_dc, HDC& source_dc, std::int32_t& x, std::int32_t& y, std::int32_t& width,
                       std::int32_t& height) {
  // A negative width counts as its absolute value for the whole call, so the
  // copy below fills the mask's own columns instead of landing left of it.
  width = Magnitude(width);
  const COLORREF background = GetPixel(source_dc, x, y);
  if (width == 0 || height <= 0) return background; // an empty region: the mask is left alone

  MemorySurface work = MemorySurface::Compatible(source_dc, width, height);
  if (!work.ok()) return background; // too large for the platform: the mask is left alone
  const COLORREF previous_background = SetBkColor(source_dc, background);
  BitBlt(mask_dc, 0, 0, width, height, source_dc, x, y, SRCCOPY);

  // Background black, everything else white, then the border-connected black
  // areas turn red.
  SetBkColor(work.dc(), RGB(0, 0, 0));
  SetTextColor(work.dc(), RGB(255, 255, 255));
  BitBlt(work.dc(), 0, 0, width, height, mask_dc, 0, 0, SRCCOPY);
  constexpr COLORREF kRed = RGB(255, 0, 0);
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ previous_brush = SelectObject(work.dc(), Obj(red));
  auto seed = [&](int i, int j) {
    if (GetPixel(work.dc(), i, j) == RGB(0, 0, 0)) ExtFloodFill(work.dc(), i, j, RGB(0, 0, 0), FLOODFILLSURFACE);
  };
  for (int i = 0; i < width; ++i) {
    seed(i, 0);
    seed(i, height - 1);
  }
  for (int j = 0; j < height; ++j) {
    seed(0, j);
    seed(width - 1, j);
  }

  SetBkColor(work.dc(), kRed);
  BitBlt(mask_dc, 0, 0, width, height, work.dc(), 0, 0, SRCCOPY);
  SetBkColor(source_dc, previous_background);

  SelectObject(work.dc(), previous_brush);
  DeleteObject(Obj(red));
  work.Release();
  return background;
}

} // namespace DrawEffect
