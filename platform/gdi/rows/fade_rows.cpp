// CrossFade's rows of fade_loops.h, built for each vector set, and the
// reference beside them.
//
// The arithmetic, exact for every input: with a = d - s and b = s - d, each
// saturated at 0 (so one of them is 0), s + trunc((d - s) * level / 256) is
// s + f(a) - f(b) with f(x) = x * level div 256: f of |d - s| = a | b once,
// negated where a is 0.
#include "platform/gdi/rows/fade_rows.h"

#include <cstring>

#include "platform/gdi/rows/intrinsics.h"
#include "platform/gdi/rows/vector_set.h"

namespace gdi::rows {
namespace {

using Word = std::uint32_t;
constexpr Word kRgb = 0xFFFFFF;

struct FadeLoops {
  void (*cross_fade)(Word* d, const Word* s, int n, const Word* mask, Word key, int level);
};

#define GDI_ROWS_LOOPS "platform/gdi/rows/fade_loops.h"
#include "platform/gdi/rows/each_set.h"
#undef GDI_ROWS_LOOPS

constexpr const FadeLoops* kSets[] = GDI_ROWS_TABLES(kLoops);

} // namespace

void CrossFadeRow(Word* d, const Word* s, int n, const Word* mask, Word key, int level) {
  if (level >= 256) {
    for (int i = 0; i < n; ++i) d[i] &= kRgb;
    return;
  }
  kSets[int(VectorSetInUse())]->cross_fade(d, s, n, mask, key & kRgb, level);
}

void ReferenceCrossFadeRow(Word* d, const Word* s, int n, const Word* mask, Word key, int level) {
  for (int i = 0; i < n; ++i) {
    if (mask ? mask[i] != 0 : (s[i] & kRgb) == (key & kRgb)) {
      d[i] &= kRgb;
      continue;
    }
    Word out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const int dc = int(d[i] >> shift & 255), sc = int(s[i] >> shift & 255);
      out |= Word(sc + (dc - sc) * level / 256) << shift; // '/' truncates toward zero
    }
    d[i] = out;
  }
}

} // namespace gdi::rows
