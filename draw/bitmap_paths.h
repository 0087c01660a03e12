// The two ways DrawPictureTransparent draws a bitmap picture, callable one by
// one so that a test can prove they give the same pixels. Internal to draw/
// and its tests and benchmark.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"

namespace DrawEffect::detail {

// The colour buffer a bitmap draw fills, from the natural size and the
// requested width and height (see DrawPictureTransparent).
struct BitmapGeometry {
  int natural_width = 0;
  int natural_height = 0;
  int width = 0; // W: columns of the buffer and of the drawn region
  int height = 0;
  bool mirrored = false;
};
// false when the handle is no bitmap or the bitmap is empty.
bool PlanBitmapDraw(gdi::HANDLE bitmap, std::int32_t width, std::int32_t height, BitmapGeometry* out);

// The whole-rectangle raster path: natural-size copy, stretch, mask,
// blackening, AND and OR. Works for every format, size and mask mode.
void DrawBitmapStepwise(gdi::HDC dest_dc, int x, int y, const BitmapGeometry& geometry, gdi::HANDLE bitmap);

// One pass straight from the picture's pixels, stretched, mirrored or not,
// with either kind of mask. Takes only 32-bit pictures on 32-bit
// destinations other than the picture itself; answers false (drawing
// nothing) for anything else, and when the one-pass paths are off.
bool DrawBitmapFused(gdi::HDC dest_dc, int x, int y, const BitmapGeometry& geometry, gdi::HANDLE bitmap);

} // namespace DrawEffect::detail
