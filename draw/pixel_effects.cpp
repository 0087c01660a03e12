// The effects that rework the region byte by byte in pixel_buffer, between
// one bulk copy in and one out of a 24-bit image.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "draw/draw_effect.h"
#include "draw/fused_effects.h"
#include "draw/working_parts.h"

namespace DrawEffect {

using namespace gdi;
using namespace detail;

namespace {

// Blue, green, red: the byte order of a 24-bit pixel.
struct Channels {
  int blue, green, red;
};
Channels ChannelsOf(COLORREF c) { return {GetBValue(c), GetGValue(c), GetRValue(c)}; }

// N + 1 bytes: the 3 x W4 x height image and one spare row.
std::size_t BufferBytes(int w4, int height) { return std::size_t(w4) * (std::size_t(height) + 1) * 3 + 1; }

// Runs `rework` over the region's pixels in a 24-bit buffer of W4 x height
// and puts the result back on the opaque pixels, either through the mask in
// one transfer, or by clearing the region's opaque pixels first, then
// blackening the buffer's transparent ones and ORing it in; the result is
// the same.
enum class PutBack { ThroughMask, ClearingFirst };
template <class Rework>
void ReworkOpaque(HDC dest_dc, int x, int y, int width, int height, PutBack put_back, Rework rework) {
  const COLORREF key = ToRgb(mask_color);
  const int w4 = RoundUpTo4(width);
  void* bits = nullptr;
  MemorySurface image = MemorySurface::Section24(dest_dc, w4, height, &bits);
  MemorySurface mask = MemorySurface::Monochrome(dest_dc, width, height);
  if (!AllMade(image, mask) || !bits) return;
  pixel_buffer.assign(BufferBytes(w4, height), 0);
  {
    SavedColours kept(dest_dc);
    BuildMask(mask.dc(), dest_dc, x, y, width, height, key);
    // The columns beyond `width` are read but never written back.
    BitBlt(image.dc(), 0, 0, w4, height, dest_dc, x, y, SRCCOPY);
    const std::size_t bytes = std::size_t(w4) * std::size_t(height) * 3;
    std::memcpy(pixel_buffer.data(), bits, bytes);
    rework(pixel_buffer.data(), bytes);
    std::memcpy(bits, pixel_buffer.data(), bytes);
    if (put_back == PutBack::ClearingFirst) {
      ClearOpaque(dest_dc, x, y, width, height, mask.dc());
      BlackenTransparent(image.dc(), mask.dc(), width, height);
      BitBlt(dest_dc, x, y, width, height, image.dc(), 0, 0, SRCPAINT);
    } else {
      PutTransparent(dest_dc, x, y, width, height, image.dc(), mask.dc());
    }
  }
  image.Release();
  mask.Release();
}

} // namespace

void BlendEffectColor(HDC dest_dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) return;
  if (ApplyFused(FusedEffect::BlendEffectColor, dest_dc, x, y, width, height)) return;
  const Channels e = ChannelsOf(ToRgb(effect_color));
  ReworkOpaque(dest_dc, x, y, width, height, PutBack::ThroughMask, [&](std::uint8_t* p, std::size_t bytes) {
    const int channel[3] = {e.blue, e.green, e.red};
    for (int c = 0; c < 3; ++c)
      for (std::size_t i = c; i < bytes; i += 3) p[i] = std::uint8_t((p[i] + channel[c]) / 2);
  });
}

void TintGray(HDC dest_dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) return;
  if (ApplyFused(FusedEffect::TintGray, dest_dc, x, y, width, height)) return;
  const Channels e = ChannelsOf(ToRgb(effect_color));
  ReworkOpaque(dest_dc, x, y, width, height, PutBack::ClearingFirst, [&](std::uint8_t* p, std::size_t bytes) {
    for (std::size_t i = 0; i + 2 < bytes; i += 3) {
      // In this order, rounded halves to even (the default rounding mode).
      const int v = int(std::nearbyint(p[i] * 0.2 + p[i + 1] * 0.5 + p[i + 2] * 0.3));
      p[i] = std::uint8_t(e.blue * v / 255);
      p[i + 1] = std::uint8_t(e.green * v / 255);
      p[i + 2] = std::uint8_t(e.red * v / 255);
    }
  });
}

void CrossFade(HDC dest_dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, HDC source_dc,
               std::int32_t source_x, std::int32_t source_y, std::int16_t level) {
  if (width <= 0 || height <= 0) return;
  // Outside 0..256 a blend leaves the byte range; the nearest level is meant.
  const int blend = std::clamp<int>(level, 0, 256);
  if (CrossFadeFused(dest_dc, x, y, width, height, source_dc, source_x, source_y, blend)) return;
  const COLORREF key = ToRgb(mask_color);
  const int w4 = RoundUpTo4(width);
  BITMAPINFO header = Header24(w4, height);

  MemorySurface buffer = MemorySurface::Compatible(dest_dc, w4, height);
  MemorySurface mask = MemorySurface::Monochrome(source_dc, width, height);
  if (!AllMade(buffer, mask)) return;
  SavedColours kept_dest(dest_dc);
  SavedColours kept_source(source_dc);
  // Two contiguous planes: the destination region's image, then the source's.
  const std::size_t plane = BufferBytes(w4, height);
  pixel_buffer.assign(2 * plane, 0);
  std::uint8_t* const dest_plane = pixel_buffer.data();
  std::uint8_t* const source_plane = pixel_buffer.data() + plane;

  BitBlt(buffer.dc(), 0, 0, w4, height, dest_dc, x, y, SRCCOPY);
  buffer.Deselect();
  GetDIBits(buffer.dc(), buffer.bitmap(), 0, UINT(height), dest_plane, &header, DIB_RGB_COLORS);
  buffer.Reselect();
  BitBlt(buffer.dc(), 0, 0, w4, height, source_dc, source_x, source_y, SRCCOPY);
  buffer.Deselect();
  GetDIBits(buffer.dc(), buffer.bitmap(), 0, UINT(height), source_plane, &header, DIB_RGB_COLORS);

  const COLORREF source_background = GetBkColor(source_dc);
  BuildMask(mask.dc(), source_dc, source_x, source_y, width, height, key);
  SetBkColor(source_dc, source_background);

  for (std::size_t i = 0; i < plane; ++i) {
    const int d = dest_plane[i];
    const int s = source_plane[i];
    dest_plane[i] = std::uint8_t(s + (d - s) * blend / 256); // '/' truncates toward zero
  }
  SetDIBits(buffer.dc(), buffer.bitmap(), 0, UINT(height), dest_plane, &header, DIB_RGB_COLORS);
  buffer.Reselect();
  PutTransparent(dest_dc, x, y, width, height, buffer.dc(), mask.dc());

  buffer.Release();
  mask.Release();
}

} // namespace DrawEffect
