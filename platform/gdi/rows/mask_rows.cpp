// The rows of mask_loops.h, built for each vector set, and the references
// beside them.
#include "platform/gdi/rows/mask_rows.h"

#include <cstring>

#include "platform/gdi/rows/intrinsics.h"
#include "platform/gdi/rows/vector_set.h"

namespace gdi::rows {
namespace {

using Word = std::uint32_t;
constexpr Word kRgb = 0xFFFFFF;

// One vector set's entry points. mask_loops.h fills one as kLoops in each build, and Loops() picks
// among them.
struct MaskLoops {
  MaskRowFn rows[6]; // in the order of MaskRow
  void (*disabled)(Word* d, const Word* t, const Word* t_above, int n, EffectColours c);
  void (*disabled_key)(Word* d, Word* t, const Word* t_above, int n, EffectColours c);
};

// This has to follow Word, kRgb and MaskLoops, which the loops use without declaring them.
#define GDI_ROWS_LOOPS "platform/gdi/rows/mask_loops.h"
#include "platform/gdi/rows/each_set.h"
#undef GDI_ROWS_LOOPS

// The index is the value of VectorSetInUse(), so the table's order must agree with that
// enumeration.
constexpr const MaskLoops* kSets[] = GDI_ROWS_TABLES(kLoops);
const MaskLoops& Loops() { return *kSets[int(VectorSetInUse())]; }

// ---- the references: a pixel at a time ----

// Whether pixel i is transparent: its mask word, or with no mask its colour.
bool Clear(const Word* d, const Word* t, int i, Word key) { return t ? t[i] != 0 : (d[i] & kRgb) == key; }

// The scalar frame of the references. pixel() gets the colour with its top byte stripped, whether
// the pixel is transparent and whether the pattern holds 1. Returning the colour unchanged
// therefore still clears the top byte in d.
template <class Pixel>
void EachPixel(Word* d, const Word* t, const Word* p, int n, EffectColours c, Pixel pixel) {
  // Both the colour and the key test read d[i] before the result replaces it, so d can serve as
  // its own mask source when t is null.
  for (int i = 0; i < n; ++i) d[i] = pixel(d[i] & kRgb, Clear(d, t, i, c.transparent), p[i] != 0);
}

void FillKeyReference(Word* d, const Word* t, const Word* p, int n, EffectColours c) {
  EachPixel(d, t, p, n, c, [&](Word colour, bool clear, bool) { return clear ? c.effect : colour; });
}
void ShadeReference(Word* d, const Word* t, const Word* p, int n, EffectColours c) {
  EachPixel(d, t, p, n, c, [&](Word colour, bool clear, bool one) { return clear || one ? colour : c.effect; });
}
// This one bypasses EachPixel, whose transparency test would read t or compare the key; here the
// pattern alone decides.
void ShadeAllReference(Word* d, const Word*, const Word* p, int n, EffectColours c) {
  for (int i = 0; i < n; ++i) d[i] = p[i] ? d[i] & kRgb : c.effect;
}
void BlendReference(Word* d, const Word* t, const Word* p, int n, EffectColours c) {
  EachPixel(d, t, p, n, c, [&](Word colour, bool clear, bool) {
    if (clear) return colour;
    Word mean = 0;
    // Each channel is cut out, averaged and put back by itself, rounding down: 255 and 128 give
    // 383 / 2 = 191. The sum never exceeds 510, so the half fits its byte.
    for (int shift = 0; shift < 24; shift += 8)
      mean |= (((colour >> shift & 255) + (c.effect >> shift & 255)) / 2) << shift;
    return mean;
  });
}
void InvertReference(Word* d, const Word* t, const Word* p, int n, EffectColours c) {
  EachPixel(d, t, p, n, c, [&](Word colour, bool clear, bool) { return clear ? colour : ~colour & kRgb; });
}
void HalftoneReference(Word* d, const Word* t, const Word* p, int n, EffectColours c) {
  EachPixel(d, t, p, n, c, [&](Word colour, bool clear, bool one) {
    // This test must precede the one on clear: a masked-out white pixel under a pattern 1 stays
    // white and does not take c.transparent.
    if (one && colour == kRgb) return kRgb;
    return one && !clear ? c.effect : c.transparent;
  });
}

} // namespace

// The pointer belongs to the vector set in use at the time of this call. A caller can fetch it
// once and use it for many rows.
MaskRowFn MaskRowOf(MaskRow row) { return Loops().rows[int(row)]; }
MaskRowFn ReferenceMaskRowOf(MaskRow row) {
  switch (row) {
  case MaskRow::kFillKey: return FillKeyReference;
  case MaskRow::kShade: return ShadeReference;
  case MaskRow::kShadeAll: return ShadeAllReference;
  case MaskRow::kBlend: return BlendReference;
  case MaskRow::kInvert: return InvertReference;
  // Halftone leaves the switch for the return below it, so the function has a return on every
  // path.
  case MaskRow::kHalftone: break;
  }
  return HalftoneReference;
}

void DisabledRow(Word* d, const Word* t, const Word* t_above, int n, EffectColours c) {
  Loops().disabled(d, t, t_above, n, c);
}
void DisabledKeyRow(Word* d, Word* t, const Word* t_above, int n, EffectColours c) {
  Loops().disabled_key(d, t, t_above, n, c);
}

void ReferenceDisabledRow(Word* d, const Word* t, const Word* t_above, int n, EffectColours c) {
  // Transparent pixels with none of the shape above-left stay as they are, top byte too.
  for (int i = 0; i < n; ++i) d[i] = !t[i] ? c.shadow : t_above[i] ? d[i] : c.highlight;
}
void ReferenceDisabledKeyRow(Word* d, Word* t, const Word* t_above, int n, EffectColours c) {
  // The whole mask is found before any pixel changes, since the next call overwrites d. t_above
  // must not be t itself, or it would be lost here.
  for (int i = 0; i < n; ++i) t[i] = (d[i] & kRgb) == c.transparent ? ~Word(0) : 0;
  ReferenceDisabledRow(d, t, t_above, n, c);
}

} // namespace gdi::rows
