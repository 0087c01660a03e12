// A glyph's coverage blended over 0x00RRGGBB pixels in one colour: each
// channel becomes round((text * c + dest * (255 - c)) / 255) for the
// pixel's coverage c (0 leaves it as it is, 255 gives the text colour).
// Top bytes come out clear. Beside it, the fill of the ground under a glyph,
// and the two in one pass where the ground is one colour.
//
// Each call takes a whole block of rows: the sharp text of a present is a
// few glyphs of a few dozen rows each.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gdi::rows {

// `height` rows of `width` pixels, each `stride_bytes` below the one before.
struct PixelBlock {
  std::uint32_t* first = nullptr;
  std::ptrdiff_t stride_bytes = 0;
  int width = 0, height = 0;
};
// The coverage under a block's first pixel, rows `stride` bytes apart.
struct CoverageRows {
  const std::uint8_t* first = nullptr;
  std::ptrdiff_t stride = 0;
};

void BlendGlyph(PixelBlock d, CoverageRows coverage, std::uint32_t colour);
// The block filled with `ground`, then the glyph blended over it; nothing is read.
void PaintGlyphOverGround(PixelBlock d, CoverageRows coverage, std::uint32_t colour, std::uint32_t ground);
// The block in one colour: the plain ground given back under a glyph.
void FillGlyphGround(PixelBlock d, std::uint32_t pixel);

// Whether every pixel of `height` rows of `width`, `stride_bytes` apart, is
// `pixel`, all 32 bits of it: the plain ground a glyph is recorded on.
bool IsPlainGround(const std::uint32_t* first, std::ptrdiff_t stride_bytes, int width, int height, std::uint32_t pixel);
bool ReferenceIsPlainGround(const std::uint32_t* first, std::ptrdiff_t stride_bytes, int width, int height,
                            std::uint32_t pixel);

// One row blended a channel at a time: the reference.
void ReferenceBlendGlyphRow(std::uint32_t* d, const std::uint8_t* coverage, int n, std::uint32_t colour);

} // namespace gdi::rows
