// The equal-colour rows for one vector set, built once for each by
// each_set.h (hence no include guard). The compares' sign bits come out by
// movemask, which vector extensions cannot name: the wide sets take AVX2's,
// the default set SSE2's (every x86-64 has it). equal_rows.cpp gives Word,
// kRgb, EqualLoops and TailBits.

void MarkEqualRow(const Word* p, int n, Word c, Word* out) {
  const Words8 key = Splat(c), rgb = Splat(kRgb);
  int i = 0;
  for (; i + 8 <= n; i += 8) Store8(out + i, Where((Load8(p + i) & rgb) == key));
  for (; i < n; ++i) out[i] = (p[i] & kRgb) == c ? ~Word(0) : 0;
}

#if defined(GDI_ROWS_AVX2) || defined(GDI_ROWS_AVX512)

// Bits 0..7: which of the eight pixels at p equal the key (taken with rgb).
GDI_ROWS_INLINE __m256i Same8(const Word* p, __m256i rgb, __m256i key) {
  return _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), rgb), key);
}
GDI_ROWS_INLINE std::uint64_t Eight(const Word* p, __m256i rgb, __m256i key) {
  return std::uint64_t(unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(Same8(p, rgb, key)))));
}
// Bits 0..31 for 32 pixels: the four compares narrowed to bytes, their
// 4-byte groups put back in order, one movemask.
GDI_ROWS_INLINE std::uint64_t ThirtyTwo(const Word* p, __m256i rgb, __m256i key) {
  const __m256i a = _mm256_packs_epi32(Same8(p, rgb, key), Same8(p + 8, rgb, key));
  const __m256i b = _mm256_packs_epi32(Same8(p + 16, rgb, key), Same8(p + 24, rgb, key));
  const __m256i bytes =
      _mm256_permutevar8x32_epi32(_mm256_packs_epi16(a, b), _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
  return std::uint64_t(unsigned(_mm256_movemask_epi8(bytes)));
}

void EqualBitsRow(const Word* p, int n, Word c, std::uint64_t* bits) {
  const __m256i key = _mm256_set1_epi32(int(c)), rgb = _mm256_set1_epi32(int(kRgb));
  int i = 0;
  for (; i + 64 <= n; i += 64)
    bits[std::size_t(i) >> 6] = ThirtyTwo(p + i, rgb, key) | ThirtyTwo(p + i + 32, rgb, key) << 32;
  if (i < n) {
    std::uint64_t w = 0;
    int k = 0;
    if (i + 32 <= n) w = ThirtyTwo(p + i, rgb, key), k = 32;
    for (; i + k + 8 <= n; k += 8) w |= Eight(p + i + k, rgb, key) << k;
    bits[std::size_t(i) >> 6] = w | TailBits(p, i + k, n, c) << k;
  }
}

#elif defined(__x86_64__)

void EqualBitsRow(const Word* p, int n, Word c, std::uint64_t* bits) {
  const __m128i key = _mm_set1_epi32(int(c)), rgb = _mm_set1_epi32(int(kRgb));
  auto four = [&](int i) GDI_ROWS_INLINE_LAMBDA {
    const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), rgb);
    return std::uint64_t(unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, key)))));
  };
  int i = 0;
  for (; i + 64 <= n; i += 64) {
    std::uint64_t w = 0;
    for (int k = 0; k < 16; ++k) w |= four(i + 4 * k) << (4 * k);
    bits[std::size_t(i) >> 6] = w;
  }
  if (i < n) {
    std::uint64_t w = 0;
    int k = 0;
    for (; i + k + 4 <= n; k += 4) w |= four(i + k) << k;
    bits[std::size_t(i) >> 6] = w | TailBits(p, i + k, n, c) << k;
  }
}

#else

void EqualBitsRow(const Word* p, int n, Word c, std::uint64_t* bits) {
  for (int i = 0; i < n; i += 64) bits[std::size_t(i) >> 6] = TailBits(p, i, n < i + 64 ? n : i + 64, c);
}

#endif

constexpr EqualLoops kLoops = {MarkEqualRow, EqualBitsRow};
