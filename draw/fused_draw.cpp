// The transparent draw of a 32-bit picture as one pass over its pixels. The
// raster path makes six whole-rectangle passes through a colour buffer S of
// W x H (the picture stretched or mirrored into it) and its mask; this one
// reads S's pixels straight from the picture by the same nearest-neighbour
// rule and selects, eight pixels at a time.
#include <algorithm>
#include <cstring>
#include <vector>

#include "draw/bitmap_paths.h"
#include "draw/draw_effect.h"
#include "draw/fused_effects.h"
#include "draw/picture_edge_runs.h"
#include "draw/transparency_rows.h"
#include "draw/vector_rows.h"
#include "draw/wide_effect_rows.h"
#include "draw/working_parts.h"
#include "platform/gdi/stretch_rule.h"

#if defined(__x86_64__)
#include "draw/avx512_intrinsics.h"
#endif

namespace DrawEffect::detail {

using namespace gdi;

namespace {

// Colour rows hold 0x00RRGGBB.
inline Word PixelOf(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

// dest[i] = picture[i] (mirrored: picture[-i]) unless that is the key colour.
template <bool kMirrored>
__attribute__((always_inline)) inline void DrawRow(Word* dest, const Word* picture, int n, Word key) {
  const Words8 keys = Splat(key), rgb = Splat(kRgb);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    Words8 p = Load8(kMirrored ? picture - i - 7 : picture + i);
    if constexpr (kMirrored) p = __builtin_shufflevector(p, p, 7, 6, 5, 4, 3, 2, 1, 0);
    const Words8 keep = Where((p & rgb) == keys);
    Store8(dest + i, (Load8(dest + i) & keep) | (p & ~keep));
  }
  for (; i < n; ++i) {
    const Word p = kMirrored ? picture[-i] : picture[i];
    if ((p & kRgb) != key) dest[i] = p;
  }
}

LN_VECTOR_CLONES void DrawRowForward8(Word* dest, const Word* picture, int n, Word key) {
  DrawRow<false>(dest, picture, n, key);
}
LN_VECTOR_CLONES void DrawRowMirrored8(Word* dest, const Word* picture, int n, Word key) {
  DrawRow<true>(dest, picture, n, key);
}

#if defined(__x86_64__)
// Sixteen pixels a step; only the opaque ones are stored.
template <bool kMirrored>
__attribute__((target("avx512f"))) void DrawRow16(Word* dest, const Word* picture, int n, Word key) {
  const __m512i keys = _mm512_set1_epi32(int(key)), rgb = _mm512_set1_epi32(int(kRgb));
  const __m512i reversed = _mm512_setr_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    __m512i p = _mm512_loadu_si512(static_cast<const void*>(kMirrored ? picture - i - 15 : picture + i));
    if constexpr (kMirrored) p = _mm512_permutexvar_epi32(reversed, p);
    _mm512_mask_storeu_epi32(dest + i, _mm512_test_epi32_mask(_mm512_xor_si512(p, keys), rgb), p);
  }
  for (; i < n; ++i) {
    const Word p = kMirrored ? picture[-i] : picture[i];
    if ((p & kRgb) != key) dest[i] = p;
  }
}
#endif

void DrawRowForward(Word* dest, const Word* picture, int n, Word key) {
#if defined(__x86_64__)
  if (RowsInUse(RowKind::Avx512)) return DrawRow16<false>(dest, picture, n, key);
#endif
  DrawRowForward8(dest, picture, n, key);
}
void DrawRowMirrored(Word* dest, const Word* picture, int n, Word key) {
#if defined(__x86_64__)
  if (RowsInUse(RowKind::Avx512)) return DrawRow16<true>(dest, picture, n, key);
#endif
  DrawRowMirrored8(dest, picture, n, key);
}
// out[2i] = out[2i + 1] = in[i] for i < n; out holds 2n words and 8 spare.
LN_VECTOR_CLONES void DoubleRow(const Word* in, int n, Word* out) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const Words8 v = Load8(in + i);
    Store8(out + 2 * i, __builtin_shufflevector(v, v, 0, 0, 1, 1, 2, 2, 3, 3));
    Store8(out + 2 * i + 8, __builtin_shufflevector(v, v, 4, 4, 5, 5, 6, 6, 7, 7));
  }
  for (; i < n; ++i) out[2 * i] = out[2 * i + 1] = in[i];
}

// Rows of the colour buffer S, straight from the picture where a row of S is
// one of its rows, else gathered once per picture row.
class BufferRows : public ImageRows {
public:
  BufferRows(const PixelsView& picture, const BitmapGeometry& g) : picture_(picture), g_(g) {
    rows_.resize(std::size_t(g.height));
    for (int j = 0; j < g.height; ++j) rows_[std::size_t(j)] = int(StretchSourceOffset(j, g.height, g.natural_height));
    direct_ = !g.mirrored && g.width == g.natural_width;
    if (!direct_) {
      columns_.resize(std::size_t(g.width));
      for (int i = 0; i < g.width; ++i) {
        const int k = g.mirrored ? g.width - 1 - i : i;
        columns_[std::size_t(i)] = int(StretchSourceOffset(k, g.width, g.natural_width));
      }
      gathered_.resize(std::size_t(g.width) + 8);
      // Doubled columns (the nearest-neighbour rule then reads column i / 2)
      // are gathered by vector shuffles.
      doubled_ = !g.mirrored && g.width == 2 * g.natural_width;
    }
  }
  int PictureRow(int j) const { return rows_[std::size_t(j)]; }
  const Word* PictureRowPixels(int j) const {
    return reinterpret_cast<const Word*>(picture_.row0 + std::ptrdiff_t(PictureRow(j)) * picture_.stride);
  }
  const Word* Row(int j) override {
    const Word* in = PictureRowPixels(j);
    if (direct_) return in;
    if (PictureRow(j) != gathered_row_) {
      if (doubled_) DoubleRow(in, g_.natural_width, gathered_.data());
      else {
        const int* c = columns_.data();
        Word* out = gathered_.data();
        for (int i = 0; i < g_.width; ++i) out[i] = in[c[i]];
      }
      gathered_row_ = PictureRow(j);
    }
    return gathered_.data();
  }

private:
  PixelsView picture_;
  BitmapGeometry g_;
  bool direct_ = false, doubled_ = false;
  std::vector<int> rows_, columns_;
  std::vector<Word> gathered_;
  int gathered_row_ = -1;
};

// Copies spans of the colour buffer's rows into the destination, clipped to
// the rows [top, bottom) and columns [left, right) that it shows.
class CopySpans : public OpaqueSpans {
public:
  CopySpans(const BitmapView& dest, int x, int y, std::int64_t left, std::int64_t right, std::int64_t top,
            std::int64_t bottom)
      : dest_(dest), x_(x), y_(y), left_(left), right_(right), top_(top), bottom_(bottom) {}
  void Span(int j, const Word* row, int begin, int end) override {
    const std::int64_t dest_row = std::int64_t(y_) + j;
    if (dest_row < top_ || dest_row >= bottom_) return;
    const std::int64_t b = std::max<std::int64_t>(std::int64_t(x_) + begin, left_);
    const std::int64_t e = std::min<std::int64_t>(std::int64_t(x_) + end, right_);
    if (b >= e) return;
    std::memcpy(reinterpret_cast<Word*>(dest_.row0 + dest_row * dest_.stride) + b, row + (b - x_),
                sizeof(Word) * std::size_t(e - b));
  }

private:
  BitmapView dest_;
  int x_, y_;
  std::int64_t left_, right_, top_, bottom_;
};

} // namespace

bool DrawBitmapFused(HDC dest_dc, int x, int y, const BitmapGeometry& g, HANDLE bitmap) {
  if (!FusedPathsOn()) return false;
  const HBITMAP dest_bitmap = SelectedBitmap(dest_dc);
  if (!dest_bitmap || Obj(dest_bitmap) == bitmap) return false; // a picture drawn onto itself needs its copy
  const PixelsView picture = ReadBitmap(AsBitmap(bitmap));
  const BitmapView dest = ViewBitmap(dest_bitmap);
  if (picture.bits_per_pixel != 32 || dest.bits_per_pixel != 32 || !picture.row0 || !dest.row0) return false;
  if (picture.width != g.natural_width || picture.height != g.natural_height) return false;
  // Sizes the raster path could not make its buffers for draw nothing there.
  if (!BitmapSizeAllowed(g.width, g.height) || !BitmapSizeAllowed(g.natural_width, g.natural_height)) return false;

  // The region (x, y, W, H) clipped to the destination, in 64 bits so that no
  // position near the ends of the int range wraps.
  const std::int64_t left = std::max<std::int64_t>(x, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t(x) + g.width, dest.width);
  const std::int64_t top = std::max<std::int64_t>(y, 0);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t(y) + g.height, dest.height);
  if (left >= right || top >= bottom) return true;
  const int n = int(right - left);
  const int column = int(left - x); // the region's column at `left`
  BufferRows rows(picture, g);

  if (mask_mode != -1) {
    // Pixels carry no top byte, so the opaque spans are plain copies, made
    // as the mask is found, while each row is at hand.
    CopySpans copy(dest, x, y, left, right, top, bottom);
    bool scanned = false;
    const TransparencyRows mask(PictureEdgeRuns(AsBitmap(bitmap), g, rows, &copy, &scanned));
    if (scanned) return true;
    for (std::int64_t row = top; row < bottom; ++row) {
      const int j = int(row - y);
      const Word* s = rows.Row(j);
      mask.ForOpaqueSpans(j, column, n, [&](int b, int e) { copy.Span(j, s, column + b, column + e); });
    }
    return true;
  }

  const TransparencyRows mask(g.width, g.height, rows, false, PixelOf(ToRgb(mask_color)));
  const bool unit = g.width == g.natural_width;
  for (std::int64_t row = top; row < bottom; ++row) {
    const int j = int(row - y);
    Word* out = reinterpret_cast<Word*>(dest.row0 + row * dest.stride) + left;
    if (unit && g.mirrored) {
      DrawRowMirrored(out, rows.PictureRowPixels(j) + (g.natural_width - 1 - column), n, mask.colour());
    } else {
      DrawRowForward(out, rows.Row(j) + column, n, mask.colour());
    }
  }
  return true;
}

} // namespace DrawEffect::detail
