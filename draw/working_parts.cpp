/*
 * Transparent drawing is built here from one-bit masks. BuildMask turns a source region into a
 * mask, and PutTransparent combines it with a colour picture and the destination in three raster
 * steps: blacken the picture where the mask is 1, blacken the destination where it is 0, then OR
 * the two. The steps steer one-bit blits through the contexts' background and text colours and
 * leave those changed. MemorySurface owns the contexts and bitmaps such steps work on.
 */
#include "draw/working_parts.h"

#include <utility>

#include "draw/draw_effect.h"

namespace DrawEffect::detail {

using namespace gdi;

COLORREF ToRgb(OLE_COLOR colour) {
  COLORREF rgb = 0;
  OleTranslateColor(colour, nullptr, &rgb);
  return rgb;
}

MemorySurface::MemorySurface(HDC dc, HBITMAP bitmap) : dc_(dc), bitmap_(bitmap) {
  // A half-made surface selects nothing, but keeps the handle it did get so that Release can free
  // it.
  if (dc_ && bitmap_) {
    previous_ = SelectObject(dc_, Obj(bitmap_));
    selected_ = true;
  }
}

MemorySurface MemorySurface::Compatible(HDC like, int width, int height) {
  HDC dc = CreateCompatibleDC(like);
  return MemorySurface(dc, CreateCompatibleBitmap(like, width, height));
}

MemorySurface MemorySurface::Monochrome(HDC like, int width, int height) {
  HDC dc = CreateCompatibleDC(like);
  return MemorySurface(dc, CreateBitmap(width, height, 1, 1, nullptr));
}

MemorySurface MemorySurface::Section24(HDC like, int width, int height, void** bits) {
  HDC dc = CreateCompatibleDC(like);
  const BITMAPINFO info = Header24(width, height);
  *bits = nullptr;
  return MemorySurface(dc, CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0));
}

// The source is left empty and unselected, so its destructor frees nothing.
MemorySurface::MemorySurface(MemorySurface&& other) noexcept
    : dc_(std::exchange(other.dc_, nullptr)), bitmap_(std::exchange(other.bitmap_, nullptr)),
      previous_(std::exchange(other.previous_, nullptr)), selected_(std::exchange(other.selected_, false)) {}

MemorySurface& MemorySurface::operator=(MemorySurface&& other) noexcept {
  if (this != &other) {
    // The surface's own handles go first, as overwriting them would leak them.
    Release();
    dc_ = std::exchange(other.dc_, nullptr);
    bitmap_ = std::exchange(other.bitmap_, nullptr);
    previous_ = std::exchange(other.previous_, nullptr);
    selected_ = std::exchange(other.selected_, false);
  }
  return *this;
}

void MemorySurface::Deselect() {
  if (selected_) {
    SelectObject(dc_, previous_);
    selected_ = false;
  }
}

void MemorySurface::Reselect() {
  if (!selected_ && dc_ && bitmap_) {
    previous_ = SelectObject(dc_, Obj(bitmap_));
    selected_ = true;
  }
}

void MemorySurface::Release() {
  // The order matters: GDI does not delete a bitmap that is still selected into a context.
  Deselect();
  if (bitmap_) DeleteObject(Obj(bitmap_));
  if (dc_) DeleteDC(dc_);
  bitmap_ = nullptr;
  dc_ = nullptr;
  previous_ = nullptr;
}

COLORREF BuildMask(HDC mask_dc, HDC source_dc, int x, int y, int width, int height, COLORREF key) {
  // A blit from colour to one bit gives 1 where a pixel equals the source's background colour and
  // 0 elsewhere.
  SetBkColor(source_dc, key);
  if (mask_mode == -1) {
    BitBlt(mask_dc, 0, 0, width, height, source_dc, x, y, SRCCOPY);
    return key;
  }
  return BuildEdgeMask(mask_dc, source_dc, x, y, width, height);
}

void BlackenTransparent(HDC colour_dc, HDC mask_dc, int width, int height) {
  // In the blit, mask 1 becomes the background colour and 0 the text colour, so AND with black
  // clears a pixel and AND with white keeps it.
  SetBkColor(colour_dc, RGB(0, 0, 0));
  SetTextColor(colour_dc, RGB(255, 255, 255));
  BitBlt(colour_dc, 0, 0, width, height, mask_dc, 0, 0, SRCAND);
}

void ClearOpaque(HDC dest_dc, int x, int y, int width, int height, HDC mask_dc) {
  SetBkColor(dest_dc, RGB(255, 255, 255));
  SetTextColor(dest_dc, RGB(0, 0, 0));
  BitBlt(dest_dc, x, y, width, height, mask_dc, 0, 0, SRCAND);
}

void PutTransparent(HDC dest_dc, int x, int y, int width, int height, HDC colour_dc, HDC mask_dc) {
  BlackenTransparent(colour_dc, mask_dc, width, height);
  ClearOpaque(dest_dc, x, y, width, height, mask_dc);
  // One side of each OR is black by now: where the mask is 1, 0 | dest gives dest; where it is 0,
  // colour | 0 gives colour.
  BitBlt(dest_dc, x, y, width, height, colour_dc, 0, 0, SRCPAINT);
}

void TilePattern(HDC pattern_dc, int width, int height, const Tile& tile) {
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < tile.width; ++i) {
      const bool white = (tile.rows[j] >> i) & 1;
      SetPixelV(pattern_dc, i, j, white ? RGB(255, 255, 255) : RGB(0, 0, 0));
    }
  }
  // 64-bit sums: a doubling step past INT32_MAX would otherwise wrap.
  for (std::int64_t x = tile.width, s = tile.width; x <= width; x += s, s += s)
    BitBlt(pattern_dc, int(x), 0, int(s), 2, pattern_dc, 0, 0, SRCCOPY);
  // Needs the first two rows filled across the width. For height 10 it copies to rows 2-3, 4-7 and
  // 8-15, the last clipped by the bitmap.
  for (std::int64_t y = 2, s = 2; y <= height; y += s, s += s)
    BitBlt(pattern_dc, 0, int(y), width, int(s), pattern_dc, 0, 0, SRCCOPY);
}

BITMAPINFO Header24(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = width;
  // A positive height makes the rows run bottom-up.
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

} // namespace DrawEffect::detail
