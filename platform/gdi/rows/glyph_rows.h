// A glyph's row of coverage blended over 0x00RRGGBB pixels in one colour:
// each channel becomes round((text * c + dest * (255 - c)) / 255) for the
// pixel's coverage c (0 leaves it as it is, 255 gives the text colour).
// Top bytes come out clear. Beside it, the fill of the ground under a glyph.
#pragma once

#include <cstdint>

namespace gdi::rows {

void BlendGlyphRow(std::uint32_t* d, const std::uint8_t* coverage, int n, std::uint32_t colour);
// The same a channel at a time: the reference.
void ReferenceBlendGlyphRow(std::uint32_t* d, const std::uint8_t* coverage, int n, std::uint32_t colour);

// n pixels of one colour: the plain ground given back under a glyph.
void FillGlyphGround(std::uint32_t* d, int n, std::uint32_t pixel);

} // namespace gdi::rows
