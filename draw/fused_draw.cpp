// The key-colour draw of a 32-bit picture as one pass over its pixels. The
// raster path makes six whole-rectangle passes; this one reads each picture
// and destination pixel once, selecting without branches so that it runs four
// pixels at a time.
#include <algorithm>
#include <cstring>

#include "draw/bitmap_paths.h"
#include "draw/draw_effect.h"
#include "draw/working_parts.h"

namespace DrawEffect::detail {

using namespace gdi;

namespace {

using Pixels8 = std::uint32_t __attribute__((vector_size(32)));

// Colour rows hold 0x00RRGGBB.
inline std::uint32_t PixelOf(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

inline std::uint32_t Select(std::uint32_t d, std::uint32_t p, std::uint32_t key) {
  const std::uint32_t keep = -std::uint32_t((p & 0xFFFFFFu) == key);
  return (d & keep) | (p & ~keep);
}

// dest[i] = picture[i] (mirrored: picture[-i]) unless that is the key colour.
// Eight pixels a step.
template <bool kMirrored>
__attribute__((always_inline)) inline void DrawRow(std::uint32_t* dest, const std::uint32_t* picture, int n,
                                                   std::uint32_t key) {
  const Pixels8 keys = {key, key, key, key, key, key, key, key};
  const std::uint32_t m = 0xFFFFFFu;
  const Pixels8 rgb = {m, m, m, m, m, m, m, m};
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    // Unaligned loads and stores through memcpy; vectors passed to helper
    // functions would change the calling convention between the two builds.
    Pixels8 p, d;
    std::memcpy(&p, kMirrored ? picture - i - 7 : picture + i, sizeof p);
    if constexpr (kMirrored) p = __builtin_shufflevector(p, p, 7, 6, 5, 4, 3, 2, 1, 0);
    std::memcpy(&d, dest + i, sizeof d);
    const Pixels8 keep = (Pixels8)((p & rgb) == keys);
    d = (d & keep) | (p & ~keep);
    std::memcpy(dest + i, &d, sizeof d);
  }
  for (; i < n; ++i) dest[i] = Select(dest[i], kMirrored ? picture[-i] : picture[i], key);
}

// Each row function is built twice on x86, so that machines with 256-bit
// vectors use them and others run the same code in two 128-bit halves.
#if defined(__x86_64__) || defined(__i386__)
#define LN_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define LN_VECTOR_CLONES
#endif

LN_VECTOR_CLONES void DrawRowForward(std::uint32_t* dest, const std::uint32_t* picture, int n, std::uint32_t key) {
  DrawRow<false>(dest, picture, n, key);
}
LN_VECTOR_CLONES void DrawRowMirrored(std::uint32_t* dest, const std::uint32_t* picture, int n, std::uint32_t key) {
  DrawRow<true>(dest, picture, n, key);
}

} // namespace

bool DrawBitmapFused(HDC dest_dc, int x, int y, const BitmapGeometry& g, HANDLE bitmap) {
  if (mask_mode != -1 || g.width != g.natural_width || g.height != g.natural_height) return false;
  const HBITMAP dest_bitmap = SelectedBitmap(dest_dc);
  if (!dest_bitmap || Obj(dest_bitmap) == bitmap) return false; // a picture drawn onto itself needs its copy
  const BitmapView picture = ViewBitmap(AsBitmap(bitmap));
  const BitmapView dest = ViewBitmap(dest_bitmap);
  if (picture.bits_per_pixel != 32 || dest.bits_per_pixel != 32 || !picture.row0 || !dest.row0) return false;
  if (picture.width != g.width || picture.height != g.height) return false;

  const std::uint32_t key = PixelOf(ToRgb(mask_color));
  // The region (x, y, W, H) clipped to the destination, in 64 bits so that no
  // position near the ends of the int range wraps.
  const std::int64_t left = std::max<std::int64_t>(x, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t(x) + g.width, dest.width);
  const std::int64_t top = std::max<std::int64_t>(y, 0);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t(y) + g.height, dest.height);
  if (left >= right || top >= bottom) return true;
  const int n = int(right - left);
  for (std::int64_t row = top; row < bottom; ++row) {
    auto* out = reinterpret_cast<std::uint32_t*>(dest.row0 + row * dest.stride) + left;
    const auto* in = reinterpret_cast<const std::uint32_t*>(picture.row0 + (row - y) * picture.stride);
    const std::int64_t column = left - x; // the region's column at `left`
    if (g.mirrored) DrawRowMirrored(out, in + (g.natural_width - 1 - column), n, key);
    else DrawRowForward(out, in + column, n, key);
  }
  return true;
}

} // namespace DrawEffect::detail
