// The rows of equal_loops.h, built for each vector set, and the references
// beside them.
#include "platform/gdi/rows/equal_rows.h"

#include <cstddef>
#include <cstring>

#include "platform/gdi/rows/intrinsics.h"
#include "platform/gdi/rows/vector_set.h"

namespace gdi::rows {
namespace {

using Word = std::uint32_t;
constexpr Word kRgb = 0xFFFFFF;

struct EqualLoops {
  void (*mark_equal)(const Word* p, int n, Word c, Word* out);
  void (*equal_bits)(const Word* p, int n, Word c, std::uint64_t* bits);
};

// The bits of pixels i .. n - 1 (at most 64) into one word.
std::uint64_t TailBits(const Word* p, int i, int n, Word c) {
  std::uint64_t w = 0;
  for (int k = 0; i + k < n; ++k) w |= std::uint64_t((p[i + k] & kRgb) == c) << k;
  return w;
}

#define GDI_ROWS_LOOPS "platform/gdi/rows/equal_loops.h"
#include "platform/gdi/rows/each_set.h"
#undef GDI_ROWS_LOOPS

constexpr const EqualLoops* kSets[] = GDI_ROWS_TABLES(kLoops);
const EqualLoops& Loops() { return *kSets[int(VectorSetInUse())]; }

} // namespace

void MarkEqual(const Word* p, int n, Word c, Word* out) { Loops().mark_equal(p, n, c, out); }
void EqualBits(const Word* p, int n, Word c, std::uint64_t* bits) { Loops().equal_bits(p, n, c, bits); }

void ReferenceMarkEqual(const Word* p, int n, Word c, Word* out) {
  for (int i = 0; i < n; ++i) out[i] = (p[i] & kRgb) == c ? ~Word(0) : 0;
}
void ReferenceEqualBits(const Word* p, int n, Word c, std::uint64_t* bits) {
  for (int i = 0; i < n; i += 64) bits[std::size_t(i) >> 6] = TailBits(p, i, n < i + 64 ? n : i + 64, c);
}

} // namespace gdi::rows
