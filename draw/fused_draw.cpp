// The transparent draw of a 32-bit picture as one pass over its pixels. The
// raster path makes six whole-rectangle passes through a colour buffer S of
// W x H (the picture stretched or mirrored into it) and its mask; this one
// reads S's pixels straight from the picture by the same nearest-neighbour
// rule and puts its opaque pixels with the transparent rows of platform/gdi/rows.
#include <algorithm>
#include <cstring>
#include <vector>

#include "draw/bitmap_paths.h"
#include "draw/draw_effect.h"
#include "draw/fused_effects.h"
#include "draw/picture_edge_runs.h"
#include "draw/transparency_rows.h"
#include "draw/working_parts.h"
#include "platform/gdi/rows/transparent_rows.h"
#include "platform/gdi/stretch_rule.h"

namespace DrawEffect::detail {

using namespace gdi;

namespace {

using Word = std::uint32_t;

// Colour rows hold 0x00RRGGBB.
inline Word PixelOf(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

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
      if (doubled_) rows::DoubleColumns(in, g_.natural_width, gathered_.data());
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
  BufferRows buffer(picture, g);

  if (mask_mode != -1) {
    // Pixels carry no top byte, so the opaque spans are plain copies, made
    // as the mask is found, while each row is at hand.
    CopySpans copy(dest, x, y, left, right, top, bottom);
    bool scanned = false;
    const TransparencyRows mask(PictureEdgeRuns(AsBitmap(bitmap), g, buffer, &copy, &scanned));
    if (scanned) return true;
    for (std::int64_t row = top; row < bottom; ++row) {
      const int j = int(row - y);
      const Word* s = buffer.Row(j);
      mask.ForOpaqueSpans(j, column, n, [&](int b, int e) { copy.Span(j, s, column + b, column + e); });
    }
    return true;
  }

  const TransparencyRows mask(g.width, g.height, buffer, false, PixelOf(ToRgb(mask_color)));
  const bool unit = g.width == g.natural_width;
  for (std::int64_t row = top; row < bottom; ++row) {
    const int j = int(row - y);
    Word* out = reinterpret_cast<Word*>(dest.row0 + row * dest.stride) + left;
    if (unit && g.mirrored) {
      rows::DrawOpaqueMirrored(out, buffer.PictureRowPixels(j) + (g.natural_width - 1 - column), n, mask.colour());
    } else {
      rows::DrawOpaque(out, buffer.Row(j) + column, n, mask.colour());
    }
  }
  return true;
}

} // namespace DrawEffect::detail
