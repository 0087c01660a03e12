// The rows of transparent_loops.h, built for each vector set, and the
// references beside them.
#include "platform/gdi/rows/transparent_rows.h"

#include <cstring>

#include "platform/gdi/rows/intrinsics.h"
#include "platform/gdi/rows/vector_set.h"

namespace gdi::rows {
namespace {

using Word = std::uint32_t;
constexpr Word kRgb = 0xFFFFFF;

// kLoops fills these by position, and the first two share a signature, so swapping them would
// still compile but mirror the wrong rows.
struct TransparentLoops {
  void (*draw_opaque)(Word* dest, const Word* picture, int n, Word key);
  void (*draw_opaque_mirrored)(Word* dest, const Word* picture, int n, Word key);
  void (*double_columns)(const Word* in, int n, Word* out);
};

#define GDI_ROWS_LOOPS "platform/gdi/rows/transparent_loops.h"
#include "platform/gdi/rows/each_set.h"
#undef GDI_ROWS_LOOPS

// Indexed by the number of a VectorSet, so the tables must stand in that enum's order.
constexpr const TransparentLoops* kSets[] = GDI_ROWS_TABLES(kLoops);
// Looked up on each call, unlike TintGrayRows, which keeps the loops it was constructed with.
const TransparentLoops& Loops() { return *kSets[int(VectorSetInUse())]; }

} // namespace

void DrawOpaque(Word* dest, const Word* picture, int n, Word key) { Loops().draw_opaque(dest, picture, n, key); }
void DrawOpaqueMirrored(Word* dest, const Word* picture, int n, Word key) {
  Loops().draw_opaque_mirrored(dest, picture, n, key);
}
void DoubleColumns(const Word* in, int n, Word* out) { Loops().double_columns(in, n, out); }

// `key` needs a clear top byte: with 0xFF00FF00 no masked pixel would match and all would be
// drawn.
void ReferenceDrawOpaque(Word* dest, const Word* picture, int n, Word key) {
  for (int i = 0; i < n; ++i)
    if ((picture[i] & kRgb) != key) dest[i] = picture[i];
}
// `picture` points at the pixel for dest[0]; n = 3 reads picture[0], [-1] and [-2].
void ReferenceDrawOpaqueMirrored(Word* dest, const Word* picture, int n, Word key) {
  for (int i = 0; i < n; ++i)
    if ((picture[-i] & kRgb) != key) dest[i] = picture[-i];
}
// `out` holds 2n words and must not be `in`: in place, out[1] would overwrite in[1] before it is
// read.
void ReferenceDoubleColumns(const Word* in, int n, Word* out) {
  for (int i = 0; i < n; ++i) out[2 * i] = out[2 * i + 1] = in[i];
}

} // namespace gdi::rows
