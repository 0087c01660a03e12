// TintGray's row sixteen pixels a step, for x86 machines with AVX-512 (F, BW
// and VNNI). Every pixel first gets the grey level of the exact sum n = 2b + 5g +
// 3r, rounded halves to even (see ExactGrey). The double sum can round
// otherwise only where n / 10 ends in .5 with a level of 128 or less (see
// wide_effect_rows.cpp): about one pixel in twenty of a textured picture,
// in one group of sixteen in two, at random. Those pixels are listed, colour
// and place, as the row goes, and once a stretch is written the double sum
// is taken on the dense list, sixteen at a time; the few whose level differs
// (about one in sixty of the list) are tinted again in place. Taking the
// double sum on whole groups instead costs a third more on such a picture.
#include "draw/wide_effect_rows.h"

#if defined(__x86_64__) || defined(__i386__)

#include "draw/avx512_intrinsics.h"

#include <algorithm>
#include <new>

#define LN_AVX512 __attribute__((target("avx512f,avx512bw,avx512vnni,popcnt")))
#define LN_AVX512_INLINE __attribute__((target("avx512f,avx512bw,avx512vnni,popcnt"), always_inline)) inline

namespace DrawEffect::detail {

namespace {

using Word = std::uint32_t;

struct Tint512Constants {
  __m512i weights, five, div10, not_one, ties_below, listed_below;
  __m512i pick_x, pick_y, scale_x, scale_y; // pixels 0, 1 and 2, 3 of each 128-bit lane
  __m512i rgb, key, lanes;
};

// The pixels of a stretch whose grey level the double sum decides.
constexpr int kStretch = 1024;
struct Ties {
  Word colour[kStretch + 16]; // room for a whole vector stored at the last count
  std::int32_t at[kStretch + 16];
};

LN_AVX512_INLINE __m512i AllLanes(const void* p) {
  return _mm512_broadcast_i32x4(_mm_load_si128(static_cast<const __m128i*>(p)));
}

LN_AVX512 Tint512Constants Tint512ConstantsFor(Word effect, Word key) {
  const int e[3] = {int(effect & 255), int(effect >> 8 & 255), int(effect >> 16 & 255)};
  alignas(16) std::uint8_t pick[2][16];
  alignas(16) std::uint16_t scale[2][8];
  SpreadGrey(0, e, pick[0], scale[0]);
  SpreadGrey(2, e, pick[1], scale[1]);
  Tint512Constants c;
  c.weights = _mm512_set1_epi32(0x00030502); // bytes b, g, r, top
  c.five = _mm512_set1_epi32(5);
  c.div10 = _mm512_set1_epi32(6554);
  c.not_one = _mm512_set1_epi32(~1);
  c.ties_below = _mm512_set1_epi32(1024);
  c.listed_below = _mm512_set1_epi32(513);
  c.pick_x = AllLanes(pick[0]), c.pick_y = AllLanes(pick[1]);
  c.scale_x = AllLanes(scale[0]), c.scale_y = AllLanes(scale[1]);
  c.rgb = _mm512_set1_epi32(0xFFFFFF);
  c.key = _mm512_set1_epi32(int(key & 0xFFFFFF));
  c.lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  return c;
}

// Eight grey levels as the double sum gives them, rounded halves to even.
// The explicit roundings keep each step its own: no fused multiply-add.
LN_AVX512_INLINE __m256i GreyOfEight(__m256i b, __m256i g, __m256i r) {
  constexpr int kNearest = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
  const __m512d wb = _mm512_mul_round_pd(_mm512_cvtepi32_pd(b), _mm512_set1_pd(0.2), kNearest);
  const __m512d wg = _mm512_mul_round_pd(_mm512_cvtepi32_pd(g), _mm512_set1_pd(0.5), kNearest);
  const __m512d wr = _mm512_mul_round_pd(_mm512_cvtepi32_pd(r), _mm512_set1_pd(0.3), kNearest);
  const __m512d sum = _mm512_add_round_pd(_mm512_add_round_pd(wb, wg, kNearest), wr, kNearest);
  return _mm512_cvt_roundpd_epi32(sum, kNearest);
}

LN_AVX512_INLINE __m512i GreyByDoubles(__m512i p) {
  const __m512i byte = _mm512_set1_epi32(255);
  const __m512i b = _mm512_and_si512(p, byte), g = _mm512_and_si512(_mm512_srli_epi32(p, 8), byte),
                r = _mm512_and_si512(_mm512_srli_epi32(p, 16), byte);
  const __m256i low = GreyOfEight(_mm512_castsi512_si256(b), _mm512_castsi512_si256(g), _mm512_castsi512_si256(r));
  const __m256i high =
      GreyOfEight(_mm512_extracti64x4_epi64(b, 1), _mm512_extracti64x4_epi64(g, 1), _mm512_extracti64x4_epi64(r, 1));
  return _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
}

// Grey levels (byte 0 of each 32-bit lane) scaled by the effect colour, top byte clear.
LN_AVX512_INLINE __m512i Tinted(__m512i grey, const Tint512Constants& c) {
  return _mm512_packus_epi16(_mm512_mulhi_epu16(_mm512_shuffle_epi8(grey, c.pick_x), c.scale_x),
                             _mm512_mulhi_epu16(_mm512_shuffle_epi8(grey, c.pick_y), c.scale_y));
}

// The grey levels from the exact sum n = 2b + 5g + 3r, one a 32-bit lane,
// and in `half` a number below 1024 just where n / 10 ends in .5: 4a, with
// a = (n + 5) div 10 one more than the level below the half. Elsewhere the
// level is a, there the even one of a - 1 and a. The low half of
// (n + 5) * 6554 is 4a plus 6554 times (n + 5) mod 10, so at least 6554
// off a half. Few operations, as this runs on every pixel.
LN_AVX512_INLINE __m512i ExactGrey(__m512i p, const Tint512Constants& c, __m512i& half) {
  const __m512i x = _mm512_dpbusd_epi32(c.five, p, c.weights); // n + 5
  const __m512i a = _mm512_mulhi_epu16(x, c.div10);            // x div 10 for x < 2^14
  half = _mm512_mullo_epi16(x, c.div10);
  return _mm512_mask_and_epi32(a, _mm512_cmplt_epu32_mask(half, c.ties_below), a, c.not_one);
}

// Tints the pixels of d[0..16) in `live` by their exact grey level, lists
// the opaque ones among them that the double sum may round otherwise
// (d[0] is pixel `at` of the row) and answers the new count of the list.
template <bool kMasked>
LN_AVX512_INLINE int TintSixteen(Word* d, const Word* mask, __mmask16 live, int at, const Tint512Constants& c,
                                 Ties& ties, int count) {
  const __m512i p = _mm512_maskz_loadu_epi32(live, d);
  __m512i half;
  const __m512i grey = ExactGrey(p, c, half);
  const __m512i rgb = _mm512_and_si512(p, c.rgb);
  __mmask16 transparent;
  if constexpr (kMasked) {
    const __m512i m = _mm512_maskz_loadu_epi32(live, mask);
    transparent = _mm512_test_epi32_mask(m, m);
  } else {
    transparent = _mm512_cmpeq_epi32_mask(rgb, c.key);
  }
  _mm512_mask_storeu_epi32(d, live, _mm512_mask_mov_epi32(Tinted(grey, c), transparent, rgb));
  // Halves with a level below them under 128: a at most 128.
  const __mmask16 tie = _mm512_mask_cmplt_epu32_mask(__mmask16(live & ~transparent), half, c.listed_below);
  // About one group in two holds one, at random; the rest skip the two stores.
  if (tie == 0) return count;
  _mm512_storeu_si512(ties.colour + count, _mm512_maskz_compress_epi32(tie, p));
  _mm512_storeu_si512(ties.at + count,
                      _mm512_maskz_compress_epi32(tie, _mm512_add_epi32(_mm512_set1_epi32(at), c.lanes)));
  return count + int(_mm_popcnt_u32(tie));
}

// The listed pixels whose double sum rounds the other way (one in sixty
// or so) tinted again by its grey level.
LN_AVX512_INLINE void MendTies(Word* d, const Ties& ties, int count, const Tint512Constants& c) {
  for (int k = 0; k < count; k += 16) {
    const __mmask16 live = count - k >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << (count - k)) - 1);
    const __m512i p = _mm512_maskz_loadu_epi32(live, ties.colour + k);
    __m512i half;
    const __m512i exact = ExactGrey(p, c, half);
    const __m512i doubles = GreyByDoubles(p);
    const __mmask16 other = _mm512_mask_cmpneq_epi32_mask(live, doubles, exact);
    if (other == 0) continue;
    _mm512_mask_i32scatter_epi32(d, other, _mm512_maskz_loadu_epi32(other, ties.at + k), Tinted(doubles, c), 4);
  }
}

// `c` by value: held in registers, as stores to the row could not change it.
template <bool kMasked>
LN_AVX512 void TintRow512(Word* d, int n, const Word* mask, const Tint512Constants c) {
  Ties ties;
  for (int start = 0; start < n; start += kStretch) {
    const int end = std::min(n, start + kStretch);
    int count = 0, i = start;
    for (; i + 16 <= end; i += 16)
      count = TintSixteen<kMasked>(d + i, kMasked ? mask + i : nullptr, 0xFFFF, i, c, ties, count);
    if (i < end)
      count = TintSixteen<kMasked>(d + i, kMasked ? mask + i : nullptr, __mmask16((1u << (end - i)) - 1), i, c, ties,
                                   count);
    MendTies(d, ties, count, c);
  }
}

} // namespace

bool Rows512Available() {
  static const bool available =
      __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vnni");
  return available;
}

static_assert(sizeof(Tint512Constants) <= sizeof(TintGrayRows512{0, 0}) && alignof(Tint512Constants) <= 64);

LN_AVX512 TintGrayRows512::TintGrayRows512(Word effect, Word key) {
  new (constants_) Tint512Constants(Tint512ConstantsFor(effect, key));
}

LN_AVX512 void TintGrayRows512::Row(Word* d, int n, const Word* mask) const {
  const Tint512Constants& c = *std::launder(reinterpret_cast<const Tint512Constants*>(constants_));
  if (mask) TintRow512<true>(d, n, mask, c);
  else TintRow512<false>(d, n, nullptr, c);
}

} // namespace DrawEffect::detail

#else

namespace DrawEffect::detail {

bool Rows512Available() { return false; }
// Never called where Rows512Available() is false.
TintGrayRows512::TintGrayRows512(std::uint32_t, std::uint32_t) : constants_{} {}
void TintGrayRows512::Row(std::uint32_t*, int, const std::uint32_t*) const { (void)constants_; }

} // namespace DrawEffect::detail

#endif
