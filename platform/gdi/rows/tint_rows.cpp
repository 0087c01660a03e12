// TintGray's rows of tint_loops.h, built for each vector set, and the
// reference beside them.
//
// The arithmetic, exact for every input: with n = 2b + 5g + 3r the double
// sum is n / 10 give or take 1e-13, so rounded halves to even it is
// floor((n + 5) / 20) + floor((n + 14) / 20), except where n / 10 ends in .5
// and the double sum misses the half: about 28,600 colours, every one with a
// grey level of 128 or less. Only those take the double sum itself, the only
// part in floating point (built with -ffp-contract=off; no set fuses a
// multiply-add there). Then e * v div 255 is the high half of
// v * ceil(e * 65536 / 255), and for e = 255 of (v << 8) * 256.
#include "platform/gdi/rows/tint_rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/gdi/rows/intrinsics.h"
#include "platform/gdi/rows/vector_set.h"

namespace gdi::rows {

struct TintLoops {
  void (*prepare)(std::uint32_t effect, std::uint32_t key, void* constants);
  void (*row)(const void* constants, std::uint32_t* d, int n, const std::uint32_t* mask);
};

namespace {

using Word = std::uint32_t;
constexpr Word kRgb = 0xFFFFFF;
constexpr int kConstantBytes = TintGrayRows::kConstantBytes;

// Bytes of a 16-byte shuffle that spread grey levels (byte 0 of each 32-bit
// lane) over the 16-bit channel lanes of pixels `first` and `first` + 1 of
// each 128-bit lane, and the factors that scale them by channel e[0], e[1],
// e[2] (blue, green, red) of the effect colour: the high half of each
// product is e * v div 255.
void SpreadGrey(int first, const int e[3], std::uint8_t pick[16], std::uint16_t scale[8]) {
  for (int w = 0; w < 8; ++w) {
    const int channel = w % 4;
    const auto at = std::uint8_t(4 * (first + w / 4));
    pick[2 * w] = pick[2 * w + 1] = 0x80; // zero
    scale[w] = 0;
    if (channel == 3) continue;
    if (e[channel] == 255) {
      pick[2 * w + 1] = at, scale[w] = 256;
    } else {
      pick[2 * w] = at, scale[w] = std::uint16_t((e[channel] * 65536 + 254) / 255);
    }
  }
}

// The shuffles and factors for pixels 0, 1 and 2, 3 of each 128-bit lane.
struct GreySpread {
  alignas(16) std::uint8_t pick[2][16];
  alignas(16) std::uint16_t scale[2][8];
};
// The wide sets' only.
[[maybe_unused]] GreySpread SpreadOf(Word effect) {
  const int e[3] = {int(effect & 255), int(effect >> 8 & 255), int(effect >> 16 & 255)};
  GreySpread s;
  SpreadGrey(0, e, s.pick[0], s.scale[0]);
  SpreadGrey(2, e, s.pick[1], s.scale[1]);
  return s;
}

#define GDI_ROWS_LOOPS "platform/gdi/rows/tint_loops.h"
#include "platform/gdi/rows/each_set.h"
#undef GDI_ROWS_LOOPS

constexpr const TintLoops* kSets[] = GDI_ROWS_TABLES(kLoops);

} // namespace

TintGrayRows::TintGrayRows(Word effect, Word key) : loops_(kSets[int(VectorSetInUse())]), constants_{} {
  loops_->prepare(effect & kRgb, key & kRgb, constants_);
}

void TintGrayRows::Row(Word* d, int n, const Word* mask) const { loops_->row(constants_, d, n, mask); }

void ReferenceTintGray(Word* d, int n, const Word* mask, Word effect, Word key) {
  for (int i = 0; i < n; ++i) {
    const Word p = d[i] & kRgb;
    if (mask ? mask[i] != 0 : p == (key & kRgb)) {
      d[i] = p;
      continue;
    }
    // In this order, rounded halves to even (the default rounding mode).
    const int v = int(std::nearbyint((p & 255) * 0.2 + (p >> 8 & 255) * 0.5 + (p >> 16 & 255) * 0.3));
    Word out = 0;
    for (int shift = 0; shift < 24; shift += 8) out |= Word(int(effect >> shift & 255) * v / 255) << shift;
    d[i] = out;
  }
}

} // namespace gdi::rows
