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
  void (*blend)(Word* d, const std::uint8_t* coverage, int n, Word colour);
  void (*fill)(Word* d, int n, Word pixel);
};

#define GDI_ROWS_LOOPS "platform/gdi/rows/glyph_loops.h"
#include "platform/gdi/rows/each_set.h"
#undef GDI_ROWS_LOOPS

constexpr const GlyphLoops* kSets[] = GDI_ROWS_TABLES(kLoops);

Word Divide255(Word v) {
  v += 128;
  return (v + (v >> 8)) >> 8;
}

} // namespace

void BlendGlyphRow(Word* d, const std::uint8_t* coverage, int n, Word colour) {
  kSets[int(VectorSetInUse())]->blend(d, coverage, n, colour & kRgb);
}

void FillGlyphGround(Word* d, int n, Word pixel) { kSets[int(VectorSetInUse())]->fill(d, n, pixel); }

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
