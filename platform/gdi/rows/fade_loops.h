// CrossFade's rows for one vector set, built once for each by each_set.h
// (hence no include guard); the arithmetic is told in fade_rows.cpp.
// fade_rows.cpp gives Word, kRgb and FadeLoops, and takes level 256 (the
// destination unchanged) itself: level << 8 would not fit the products.

#if defined(GDI_ROWS_AVX512)

// Sixteen pixels a step: the sign and the transparent pixels in mask
// registers, the row's tail through masked loads and stores.

struct FadeConstants {
  __m512i level, level_high, low_bytes, rgb, key;
};

template <bool kMasked>
GDI_ROWS_INLINE void FadeSixteen(Word* d, const Word* s, const Word* mask, __mmask16 live, const FadeConstants& c) {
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
void FadeRow(Word* d, const Word* s, int n, const Word* mask, const FadeConstants c) {
  int i = 0;
  for (; i + 16 <= n; i += 16) FadeSixteen<kMasked>(d + i, s + i, kMasked ? mask + i : nullptr, 0xFFFF, c);
  if (i < n) FadeSixteen<kMasked>(d + i, s + i, kMasked ? mask + i : nullptr, __mmask16((1u << (n - i)) - 1), c);
}

void CrossFade(Word* d, const Word* s, int n, const Word* mask, Word key, int level) {
  FadeConstants c;
  c.level = _mm512_set1_epi16(std::int16_t(level));
  c.level_high = _mm512_set1_epi16(std::int16_t(level << 8));
  c.low_bytes = _mm512_set1_epi16(0x00FF);
  c.rgb = _mm512_set1_epi32(int(kRgb));
  c.key = _mm512_set1_epi32(int(key));
  if (mask) FadeRow<true>(d, s, n, mask, c);
  else FadeRow<false>(d, s, n, nullptr, c);
}

#elif defined(GDI_ROWS_AVX2)

// Eight pixels a step in 256-bit integer vectors, the tail through padded copies.

GDI_ROWS_INLINE __m256i Load256(const Word* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
GDI_ROWS_INLINE void Store256(Word* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

struct FadeConstants {
  __m256i level, level_high, low_bytes, high_bytes, rgb, key;
};

template <bool kMasked>
GDI_ROWS_INLINE __m256i FadeEight(__m256i d, __m256i s, const Word* mask, const FadeConstants& c) {
  const __m256i a = _mm256_subs_epu8(d, s), b = _mm256_subs_epu8(s, d), x = _mm256_or_si256(a, b);
  // x * level div 256 in every byte: even bytes in the high half of a
  // product with level << 8, odd bytes in the high byte of one with level.
  const __m256i even = _mm256_mulhi_epu16(_mm256_and_si256(x, c.low_bytes), c.level_high);
  const __m256i odd = _mm256_mullo_epi16(_mm256_srli_epi16(x, 8), c.level);
  const __m256i moved = _mm256_blendv_epi8(even, odd, c.high_bytes);
  const __m256i down = _mm256_cmpeq_epi8(a, _mm256_setzero_si256()); // d <= s
  const __m256i out = _mm256_add_epi8(s, _mm256_sub_epi8(_mm256_xor_si256(moved, down), down));
  __m256i transparent;
  if constexpr (kMasked) transparent = Load256(mask);
  else transparent = _mm256_cmpeq_epi32(_mm256_and_si256(s, c.rgb), c.key);
  return _mm256_and_si256(_mm256_blendv_epi8(out, d, transparent), c.rgb);
}

template <bool kMasked>
void FadeRow(Word* d, const Word* s, int n, const Word* mask, const FadeConstants c) {
  int i = 0;
  for (; i + 8 <= n; i += 8)
    Store256(d + i, FadeEight<kMasked>(Load256(d + i), Load256(s + i), kMasked ? mask + i : nullptr, c));
  if (i == n) return;
  Word dd[8] = {}, ss[8] = {}, mm[8] = {};
  const std::size_t rest = std::size_t(n - i) * sizeof(Word);
  std::memcpy(dd, d + i, rest);
  std::memcpy(ss, s + i, rest);
  if (kMasked) std::memcpy(mm, mask + i, rest);
  Store256(dd, FadeEight<kMasked>(Load256(dd), Load256(ss), mm, c));
  std::memcpy(d + i, dd, rest);
}

void CrossFade(Word* d, const Word* s, int n, const Word* mask, Word key, int level) {
  FadeConstants c;
  c.level = _mm256_set1_epi16(std::int16_t(level));
  c.level_high = _mm256_set1_epi16(std::int16_t(level << 8));
  c.low_bytes = _mm256_set1_epi16(0x00FF);
  c.high_bytes = _mm256_set1_epi16(std::int16_t(0xFF00));
  c.rgb = _mm256_set1_epi32(int(kRgb));
  c.key = _mm256_set1_epi32(int(key));
  if (mask) FadeRow<true>(d, s, n, mask, c);
  else FadeRow<false>(d, s, n, nullptr, c);
}

#else

// Eight pixels a step in vector extensions, two channels a word, one in each
// 16-bit half: s + (d - s) * level / 256, truncated toward zero, is s plus or
// minus |d - s| * level div 256, and |d - s| * level <= 255 * 256 fits in 16
// bits unsigned.

void CrossFade(Word* d, const Word* s, int n, const Word* mask, Word key, int level) {
  using Shorts16 = std::int16_t __attribute__((vector_size(32)));
  using Halves16 = std::uint16_t __attribute__((vector_size(32)));
  const Words8 rgb = Splat(kRgb), low = Splat(0x00FF00FFu), green = Splat(0xFFu), keys = Splat(key);
  const Halves16 lv = Halves16{} + std::uint16_t(level);
  auto blend = [&](Words8 dv, Words8 sv, Words8 tv) GDI_ROWS_INLINE_LAMBDA {
    auto fade = [&](Words8 dw, Words8 sw, Words8 keep) GDI_ROWS_INLINE_LAMBDA {
      const Shorts16 sc = (Shorts16)(sw & keep), diff = (Shorts16)(dw & keep) - sc;
      const Shorts16 minus = diff >> 15; // all ones where d < s
      const Halves16 moved = (Halves16)((diff ^ minus) - minus) * lv >> 8;
      return (Words8)(sc + (((Shorts16)moved ^ minus) - minus));
    };
    // Green alone in the second call: its upper half fades 0 over 0.
    const Words8 out = fade(dv, sv, low) | fade(dv >> 8, sv >> 8, green) << 8;
    return Choose(tv, dv & rgb, out);
  };
  if (mask) {
    EachEightOf<false>(d, s, mask, n, 0, blend);
    return;
  }
  EachEightOf<false>(d, s, s, n, 0, [&](Words8 dv, Words8 sv, Words8) GDI_ROWS_INLINE_LAMBDA {
    return blend(dv, sv, Where((sv & rgb) == keys));
  });
}

#endif

constexpr FadeLoops kLoops = {CrossFade};
