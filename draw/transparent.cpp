#include "draw/bitmap_paths.h"
#include "draw/draw_effect.h"
#include "draw/working_parts.h"

namespace DrawEffect {

using namespace gdi;
using namespace detail;

namespace detail {

bool PlanBitmapDraw(HANDLE bitmap, std::int32_t width, std::int32_t height, BitmapGeometry* out) {
  BITMAP info{};
  if (!bitmap || GetObject(bitmap, sizeof info, &info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0) return false;
  BitmapGeometry g;
  g.natural_width = info.bmWidth;
  g.natural_height = info.bmHeight;
  if (width > 0 && height > 0) {
    g.width = width;
    g.height = height;
  } else if (width < 0) {
    // Mirrored into |width| columns at the natural height, so every column of
    // the buffer holds picture pixels whatever the width.
    g.width = Magnitude(width);
    g.height = info.bmHeight;
    g.mirrored = true;
  } else {
    // A width of 0, or a positive width with no height: natural size, unmirrored.
    g.width = info.bmWidth;
    g.height = info.bmHeight;
  }
  *out = g;
  return true;
}

void DrawBitmapStepwise(HDC dest_dc, int x, int y, const BitmapGeometry& g, HANDLE bitmap) {
  const COLORREF key = ToRgb(mask_color);
  const int w = g.width;
  const int h = g.height;

  // The picture in the destination's pixel format.
  MemorySurface source = MemorySurface::Compatible(dest_dc, g.natural_width, g.natural_height);
  DrawState(source.dc(), nullptr, bitmap, 0, 0, 0, 0, DST_BITMAP);

  MemorySurface colour = MemorySurface::Compatible(dest_dc, w, h);
  MemorySurface mask = MemorySurface::Monochrome(dest_dc, w, h);
  if (!AllMade(source, colour, mask)) return;
  if (g.mirrored)
    StretchBlt(colour.dc(), w - 1, 0, -w, h, source.dc(), 0, 0, g.natural_width, g.natural_height, SRCCOPY);
  else StretchBlt(colour.dc(), 0, 0, w, h, source.dc(), 0, 0, g.natural_width, g.natural_height, SRCCOPY);
  source.Release();

  BuildMask(mask.dc(), colour.dc(), 0, 0, w, h, key);
  {
    SavedColours kept(dest_dc);
    PutTransparent(dest_dc, x, y, w, h, colour.dc(), mask.dc());
  }
  colour.Release();
  mask.Release();
}

} // namespace detail

namespace {

void DrawIcon(HDC dest_dc, int x, int y, int width, int height, HANDLE icon) {
  if (width > 0 && height > 0) {
    HANDLE copy = CopyImage(icon, IMAGE_ICON, width, height, LR_COPYFROMRESOURCE | LR_VGACOLOR);
    if (!copy) return; // nothing to draw, nothing to release
    DrawState(dest_dc, nullptr, copy, x, y, 0, 0, DST_ICON);
    DestroyIcon(AsIcon(copy));
  } else {
    DrawState(dest_dc, nullptr, icon, x, y, 0, 0, DST_ICON);
  }
}

} // namespace

void DrawPictureTransparent(HDC dest_dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                            const PictureRef& picture) {
  if (!picture.handle) return;
  switch (picture.type) {
  case PICTYPE_BITMAP: {
    BitmapGeometry geometry;
    if (!PlanBitmapDraw(picture.handle, width, height, &geometry)) return;
    if (!DrawBitmapFused(dest_dc, x, y, geometry, picture.handle))
      DrawBitmapStepwise(dest_dc, x, y, geometry, picture.handle);
    return;
  }
  case PICTYPE_ICON: DrawIcon(dest_dc, x, y, width, height, picture.handle); return;
  default: return; // empty pictures and metafiles draw nothing
  }
}

} // namespace DrawEffect
