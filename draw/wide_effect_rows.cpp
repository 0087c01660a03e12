// The arithmetic, exact for every input:
//
// TintGray. With n = 2b + 5g + 3r the double sum b * 0.2 + g * 0.5 + r * 0.3
// is n / 10 give or take 1e-13, so rounded halves to even it is
// floor((n + 5) / 20) + floor((n + 14) / 20), except where n / 10 ends in .5
// and the double sum misses the half: about 28,600 colours, every one with a
// grey level of 128 or less. A group of eight pixels holding such a half
// takes the double sum itself, which is the only part in floating point
// (built with -ffp-contract=off, and AVX2 alone has no fused multiply-add).
// Then e * v div 255 is the high half of v * ceil(e * 65536 / 255), and for
// e = 255 of (v << 8) * 256.
//
// CrossFade. With a = d - s and b = s - d, each saturated at 0 (so one of
// them is 0), s + trunc((d - s) * level / 256) is s + f(a) - f(b) with
// f(x) = x * level div 256: f of |d - s| = a | b once, negated where a is 0.
#include "draw/wide_effect_rows.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <cstring>
#include <new>

#define LN_AVX2 __attribute__((target("avx2")))
#define LN_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

namespace DrawEffect::detail {

namespace {

using Word = std::uint32_t;

LN_AVX2_INLINE __m256i Load(const Word* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
LN_AVX2_INLINE void Store(Word* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// All ones where a pixel is transparent: its mask word, or with no mask its
// colour equal to the key.
template <bool kMasked>
LN_AVX2_INLINE __m256i Transparent(__m256i rgb, const Word* mask, __m256i key) {
  if constexpr (kMasked) return Load(mask);
  return _mm256_cmpeq_epi32(rgb, key);
}

// Runs group(d, s, mask) over every eight pixels of a row, the tail through
// padded copies; s and mask are read only when given.
template <class Group>
LN_AVX2_INLINE void EachEight(Word* d, const Word* s, const Word* mask, int n, Group group) {
  int i = 0;
  for (; i + 8 <= n; i += 8) Store(d + i, group(Load(d + i), s ? s + i : nullptr, mask ? mask + i : nullptr));
  if (i == n) return;
  Word dd[8] = {}, ss[8] = {}, mm[8] = {};
  const std::size_t rest = std::size_t(n - i) * sizeof(Word);
  std::memcpy(dd, d + i, rest);
  if (s) std::memcpy(ss, s + i, rest);
  if (mask) std::memcpy(mm, mask + i, rest);
  Store(dd, group(Load(dd), ss, mm));
  std::memcpy(d + i, dd, rest);
}

// ---- TintGray ----

struct TintConstants {
  __m256i weights, swap_halves, to_grey, div20, ones, tie_factor, below_128;
  __m256i pick_x, pick_y, scale_x, scale_y; // pixels 0, 1 and 2, 3 of each 128-bit lane
  __m256i rgb, key;
};

LN_AVX2_INLINE __m256i BothLanes(const void* p) {
  const __m128i half = _mm_load_si128(static_cast<const __m128i*>(p));
  return _mm256_set_m128i(half, half);
}

LN_AVX2 TintConstants TintConstantsFor(Word effect, Word key) {
  const int e[3] = {int(effect & 255), int(effect >> 8 & 255), int(effect >> 16 & 255)};
  alignas(16) std::uint8_t pick[2][16];
  alignas(16) std::uint16_t scale[2][8];
  SpreadGrey(0, e, pick[0], scale[0]);
  SpreadGrey(2, e, pick[1], scale[1]);
  TintConstants c;
  c.weights = _mm256_set1_epi32(0x00030502); // bytes b, g, r, top
  c.swap_halves = _mm256_setr_epi8(2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13, 2, 3, 0, 1, 6, 7, 4, 5, 10, 11,
                                   8, 9, 14, 15, 12, 13);
  c.to_grey = _mm256_set1_epi32(5 | 14 << 16);
  c.div20 = _mm256_set1_epi16(3277); // x div 20 for x < 2^14, as the high half of x * 3277
  c.ones = _mm256_set1_epi16(1);
  c.tie_factor = _mm256_set1_epi32(6554);
  c.below_128 = _mm256_set1_epi16(4 * 128 - 32766);
  c.pick_x = BothLanes(pick[0]), c.pick_y = BothLanes(pick[1]);
  c.scale_x = BothLanes(scale[0]), c.scale_y = BothLanes(scale[1]);
  c.rgb = _mm256_set1_epi32(0xFFFFFF);
  c.key = _mm256_set1_epi32(int(key & 0xFFFFFF));
  return c;
}

// Four grey levels as the double sum gives them, rounded halves to even.
LN_AVX2_INLINE __m128i GreyOfFour(__m128i b, __m128i g, __m128i r) {
  const __m256d sum = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(b), _mm256_set1_pd(0.2)),
                                                  _mm256_mul_pd(_mm256_cvtepi32_pd(g), _mm256_set1_pd(0.5))),
                                    _mm256_mul_pd(_mm256_cvtepi32_pd(r), _mm256_set1_pd(0.3)));
  return _mm256_cvtpd_epi32(_mm256_round_pd(sum, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
}

LN_AVX2_INLINE __m256i GreyByDoubles(__m256i p) {
  const __m256i byte = _mm256_set1_epi32(255);
  const __m256i b = _mm256_and_si256(p, byte), g = _mm256_and_si256(_mm256_srli_epi32(p, 8), byte),
                r = _mm256_and_si256(_mm256_srli_epi32(p, 16), byte);
  const __m128i low = GreyOfFour(_mm256_castsi256_si128(b), _mm256_castsi256_si128(g), _mm256_castsi256_si128(r));
  const __m128i high =
      GreyOfFour(_mm256_extracti128_si256(b, 1), _mm256_extracti128_si256(g, 1), _mm256_extracti128_si256(r, 1));
  return _mm256_set_m128i(high, low);
}

template <bool kMasked>
LN_AVX2_INLINE __m256i TintEight(__m256i p, const Word* mask, const TintConstants& c) {
  const __m256i sums = _mm256_maddubs_epi16(p, c.weights); // 2b + 5g and 3r in the two halves
  const __m256i n = _mm256_add_epi16(sums, _mm256_shuffle_epi8(sums, c.swap_halves)); // n in both
  __m256i grey = _mm256_madd_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(n, c.to_grey), c.div20), c.ones);
  // The low half of n * 6554 is 4k + 32770 where n = 10k + 5, and at least
  // -26212 as a signed number for every other n (the high half is 0 * n).
  const __m256i tie = _mm256_cmpgt_epi16(c.below_128, _mm256_mullo_epi16(n, c.tie_factor));
  if (__builtin_expect(_mm256_movemask_epi8(tie) != 0, 0)) grey = GreyByDoubles(p);
  const __m256i tinted = _mm256_packus_epi16(_mm256_mulhi_epu16(_mm256_shuffle_epi8(grey, c.pick_x), c.scale_x),
                                             _mm256_mulhi_epu16(_mm256_shuffle_epi8(grey, c.pick_y), c.scale_y));
  const __m256i rgb = _mm256_and_si256(p, c.rgb);
  return _mm256_blendv_epi8(tinted, rgb, Transparent<kMasked>(rgb, mask, c.key));
}

// `c` by value: held in registers, as stores to the row could not change it.
template <bool kMasked>
LN_AVX2 void TintRow(Word* d, int n, const Word* mask, const TintConstants c) {
  EachEight(
      d, nullptr, mask, n, [&](__m256i p, const Word*, const Word* m) __attribute__((target("avx2"), always_inline)) {
        return TintEight<kMasked>(p, m, c);
      });
}

// ---- CrossFade ----

struct FadeConstants {
  __m256i level, level_high, low_bytes, high_bytes, rgb, key;
};

template <bool kMasked>
LN_AVX2_INLINE __m256i FadeEight(__m256i d, __m256i s, const Word* mask, const FadeConstants& c) {
  const __m256i a = _mm256_subs_epu8(d, s), b = _mm256_subs_epu8(s, d), x = _mm256_or_si256(a, b);
  // x * level div 256 in every byte: even bytes in the high half of a
  // product with level << 8, odd bytes in the high byte of one with level.
  const __m256i even = _mm256_mulhi_epu16(_mm256_and_si256(x, c.low_bytes), c.level_high);
  const __m256i odd = _mm256_mullo_epi16(_mm256_srli_epi16(x, 8), c.level);
  const __m256i moved = _mm256_blendv_epi8(even, odd, c.high_bytes);
  const __m256i down = _mm256_cmpeq_epi8(a, _mm256_setzero_si256()); // d <= s
  const __m256i out = _mm256_add_epi8(s, _mm256_sub_epi8(_mm256_xor_si256(moved, down), down));
  const __m256i transparent = Transparent<kMasked>(_mm256_and_si256(s, c.rgb), mask, c.key);
  return _mm256_and_si256(_mm256_blendv_epi8(out, d, transparent), c.rgb);
}

template <bool kMasked>
LN_AVX2 void FadeRow(Word* d, const Word* s, int n, const Word* mask, const FadeConstants c) {
  EachEight(
      d, s, mask, n, [&](__m256i dv, const Word* sp, const Word* m) __attribute__((target("avx2"), always_inline)) {
        return FadeEight<kMasked>(dv, Load(sp), m, c);
      });
}

} // namespace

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

bool WideRowsAvailable() {
  static const bool available = __builtin_cpu_supports("avx2");
  return available;
}

static_assert(sizeof(TintConstants) <= sizeof(TintGrayRowsWide{0, 0}) && alignof(TintConstants) <= 32);

LN_AVX2 TintGrayRowsWide::TintGrayRowsWide(Word effect, Word key) {
  new (constants_) TintConstants(TintConstantsFor(effect, key));
}

LN_AVX2 void TintGrayRowsWide::Row(Word* d, int n, const Word* mask) const {
  const TintConstants& c = *std::launder(reinterpret_cast<const TintConstants*>(constants_));
  if (mask) TintRow<true>(d, n, mask, c);
  else TintRow<false>(d, n, nullptr, c);
}

LN_AVX2 void CrossFadeRowWide(Word* d, const Word* s, int n, const Word* mask, Word key, int level) {
  if (level >= 256) { // the destination unchanged; level << 8 would not fit the products
    for (int i = 0; i < n; ++i) d[i] &= 0xFFFFFF;
    return;
  }
  FadeConstants c;
  c.level = _mm256_set1_epi16(std::int16_t(level));
  c.level_high = _mm256_set1_epi16(std::int16_t(level << 8));
  c.low_bytes = _mm256_set1_epi16(0x00FF);
  c.high_bytes = _mm256_set1_epi16(std::int16_t(0xFF00));
  c.rgb = _mm256_set1_epi32(0xFFFFFF);
  c.key = _mm256_set1_epi32(int(key & 0xFFFFFF));
  if (mask) FadeRow<true>(d, s, n, mask, c);
  else FadeRow<false>(d, s, n, nullptr, c);
}

} // namespace DrawEffect::detail

#else

namespace DrawEffect::detail {

bool WideRowsAvailable() { return false; }
// Never called where WideRowsAvailable() is false.
TintGrayRowsWide::TintGrayRowsWide(std::uint32_t, std::uint32_t) : constants_{} {}
void TintGrayRowsWide::Row(std::uint32_t*, int, const std::uint32_t*) const { (void)constants_; }
void CrossFadeRowWide(std::uint32_t*, const std::uint32_t*, int, const std::uint32_t*, std::uint32_t, int) {}

} // namespace DrawEffect::detail

#endif
