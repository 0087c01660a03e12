// CrossFade's row sixteen pixels a step, for x86 machines with AVX-512: the
// arithmetic of the 256-bit row (wide_effect_rows.cpp), with the sign and
// the transparent pixels taken from mask registers and the row's tail
// through masked loads and stores.
#include "draw/wide_effect_rows.h"

#if defined(__x86_64__) || defined(__i386__)

#include "draw/avx512_intrinsics.h"

#define LN_AVX512 __attribute__((target("avx512f,avx512bw")))
#define LN_AVX512_INLINE __attribute__((target("avx512f,avx512bw"), always_inline)) inline

namespace DrawEffect::detail {

namespace {

using Word = std::uint32_t;

struct Fade512Constants {
  __m512i level, level_high, low_bytes, rgb, key;
};

template <bool kMasked>
LN_AVX512_INLINE void FadeSixteen(Word* d, const Word* s, const Word* mask, __mmask16 live, const Fade512Constants& c) {
  const __m512i dv = _mm512_maskz_loadu_epi32(live, d), sv = _mm512_maskz_loadu_epi32(live, s);
  const __m512i a = _mm512_subs_epu8(dv, sv), b = _mm512_subs_epu8(sv, dv), x = _mm512_or_si512(a, b);
  // x * level div 256 in every byte: even bytes in the high half of a
  // product with level << 8, odd bytes in the high byte of one with level.
  const __m512i even = _mm512_mulhi_epu16(_mm512_and_si512(x, c.low_bytes), c.level_high);
  const __m512i odd = _mm512_mullo_epi16(_mm512_srli_epi16(x, 8), c.level);
  const __m512i moved = _mm512_mask_blend_epi8(__mmask64(0xAAAAAAAAAAAAAAAAull), even, odd);
  const __mmask64 down = _mm512_cmpeq_epi8_mask(a, _mm512_setzero_si512()); // d <= s
  const __m512i out = _mm512_mask_sub_epi8(_mm512_add_epi8(sv, moved), down, sv, moved);
  __mmask16 transparent;
  if constexpr (kMasked) {
    const __m512i m = _mm512_maskz_loadu_epi32(live, mask);
    transparent = _mm512_test_epi32_mask(m, m);
  } else {
    transparent = _mm512_cmpeq_epi32_mask(_mm512_and_si512(sv, c.rgb), c.key);
  }
  _mm512_mask_storeu_epi32(d, live, _mm512_and_si512(_mm512_mask_mov_epi32(out, transparent, dv), c.rgb));
}

// `c` by value: held in registers, as stores to the row could not change it.
template <bool kMasked>
LN_AVX512 void FadeRow512(Word* d, const Word* s, int n, const Word* mask, const Fade512Constants c) {
  int i = 0;
  for (; i + 16 <= n; i += 16) FadeSixteen<kMasked>(d + i, s + i, kMasked ? mask + i : nullptr, 0xFFFF, c);
  if (i < n) FadeSixteen<kMasked>(d + i, s + i, kMasked ? mask + i : nullptr, __mmask16((1u << (n - i)) - 1), c);
}

} // namespace

LN_AVX512 void CrossFadeRow512(Word* d, const Word* s, int n, const Word* mask, Word key, int level) {
  if (level >= 256) { // the destination unchanged; level << 8 would not fit the products
    for (int i = 0; i < n; ++i) d[i] &= 0xFFFFFF;
    return;
  }
  Fade512Constants c;
  c.level = _mm512_set1_epi16(std::int16_t(level));
  c.level_high = _mm512_set1_epi16(std::int16_t(level << 8));
  c.low_bytes = _mm512_set1_epi16(0x00FF);
  c.rgb = _mm512_set1_epi32(0xFFFFFF);
  c.key = _mm512_set1_epi32(int(key & 0xFFFFFF));
  if (mask) FadeRow512<true>(d, s, n, mask, c);
  else FadeRow512<false>(d, s, n, nullptr, c);
}

} // namespace DrawEffect::detail

#else

namespace DrawEffect::detail {

// Never called where Rows512Available() is false.
void CrossFadeRow512(std::uint32_t*, const std::uint32_t*, int, const std::uint32_t*, std::uint32_t, int) {}

} // namespace DrawEffect::detail

#endif
