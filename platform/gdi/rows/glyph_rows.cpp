// The glyph blend of glyph_loops.h, built for each vector set, and the
// reference beside it.
//
// The arithmetic, exact for every input: v = text * c + dest * (255 - c)
// is at most 255 * 255, and (v + 128 + ((v + 128) >> 8)) >> 8 is v / 255
// rounded to nearest, all in 16 bits.
#include "platform/gdi/rows/glyph_rows.h"

#include <cstring>

#include "platform/gdi/rows/intrinsics.h"
#include "platform/gdi/rows/vector_set.h"

namespace gdi::rows {
namespace {

using Word = std::uint32_t;
constexpr Word kRgb = 0xFFFFFF;

struct GlyphLoops {
  void (*blend)(PixelBlock d, CoverageRows coverage, Word colour);
  void (*paint_over_ground)(PixelBlock d, CoverageRows coverage, Word colour, Word ground);
  void (*fill)(PixelBlock d, Word pixel);
  bool (*all_of)(const Word* first, std::ptrdiff_t stride_bytes, int width, int height, Word pixel);
};

// The loops use GlyphLoops, Word and kRgb, so this stays below their definitions and above kSets,
// which takes the address of each set's kLoops.
#define GDI_ROWS_LOOPS "platform/gdi/rows/glyph_loops.h"
#include "platform/gdi/rows/each_set.h"
#undef GDI_ROWS_LOOPS

constexpr const GlyphLoops* kSets[] = GDI_ROWS_TABLES(kLoops);

// Rounds v / 255 to nearest without dividing: 127 gives 255 >> 8 = 0, while 128 gives (256 + 1) >>
// 8 = 1. The top value, 65025, gives (65153 + 254) >> 8 = 255.
Word Divide255(Word v) {
  v += 128;
  return (v + (v >> 8)) >> 8;
}

} // namespace

// Clearing the colour's top byte keeps it from adding anything to the destination's, which the
// vector loops blend along with green.
void BlendGlyph(PixelBlock d, CoverageRows coverage, Word colour) {
  if (d.width > 0 && d.height > 0) kSets[int(VectorSetInUse())]->blend(d, coverage, colour & kRgb);
}

// Unlike the colour, the ground goes in unmasked: pixels with no coverage receive it whole, top
// byte included.
void PaintGlyphOverGround(PixelBlock d, CoverageRows coverage, Word colour, Word ground) {
  if (d.width > 0 && d.height > 0) kSets[int(VectorSetInUse())]->paint_over_ground(d, coverage, colour & kRgb, ground);
}

void FillGlyphGround(PixelBlock d, Word pixel) {
  if (d.width > 0 && d.height > 0) kSets[int(VectorSetInUse())]->fill(d, pixel);
}

// An empty block counts as plain, and the dispatch is skipped. The compare takes all 32 bits, so a
// differing top byte alone gives false.
bool IsPlainGround(const Word* first, std::ptrdiff_t stride_bytes, int width, int height, Word pixel) {
  return width <= 0 || height <= 0 || kSets[int(VectorSetInUse())]->all_of(first, stride_bytes, width, height, pixel);
}

bool ReferenceIsPlainGround(const Word* first, std::ptrdiff_t stride_bytes, int width, int height, Word pixel) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (reinterpret_cast<const Word*>(reinterpret_cast<const unsigned char*>(first) + y * stride_bytes)[x] != pixel)
        return false;
  return true;
}

// The weights c and 255 - c sum to 255, so coverage 0 gives back the destination's channel and 255
// the text's. Text 200 over 100 at coverage 128 is 25600 + 12700 = 38300, which Divide255 makes
// 150. Only three channels are built, so the top byte comes out clear.
void ReferenceBlendGlyphRow(Word* d, const std::uint8_t* coverage, int n, Word colour) {
  for (int i = 0; i < n; ++i) {
    const Word c = coverage[i];
    Word out = 0;
    for (int shift = 0; shift < 24; shift += 8)
      out |= Divide255((colour >> shift & 255) * c + (d[i] >> shift & 255) * (255 - c)) << shift;
    d[i] = out;
  }
}

} // namespace gdi::rows
