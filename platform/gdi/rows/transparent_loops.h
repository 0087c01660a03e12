// The transparent draw's rows for one vector set, built once for each by
// each_set.h (hence no include guard): eight pixels a step, or sixteen with
// only the opaque ones stored where the set has 512-bit vectors.
// transparent_rows.cpp gives Word, kRgb and TransparentLoops.

template <bool kMirrored>
GDI_ROWS_INLINE void DrawRow(Word* dest, const Word* picture, int n, Word key) {
  int i = 0;
#ifdef GDI_ROWS_AVX512
  const __m512i keys = _mm512_set1_epi32(int(key)), rgb = _mm512_set1_epi32(int(kRgb));
  const __m512i reversed = _mm512_setr_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  for (; i + 16 <= n; i += 16) {
    __m512i p = _mm512_loadu_si512(static_cast<const void*>(kMirrored ? picture - i - 15 : picture + i));
    if constexpr (kMirrored) p = _mm512_permutexvar_epi32(reversed, p);
    _mm512_mask_storeu_epi32(dest + i, _mm512_test_epi32_mask(_mm512_xor_si512(p, keys), rgb), p);
  }
#else
  const Words8 keys = Splat(key), rgb = Splat(kRgb);
  for (; i + 8 <= n; i += 8) {
    Words8 p = Load8(kMirrored ? picture - i - 7 : picture + i);
    if constexpr (kMirrored) p = __builtin_shufflevector(p, p, 7, 6, 5, 4, 3, 2, 1, 0);
    const Words8 keep = Where((p & rgb) == keys);
    Store8(dest + i, (Load8(dest + i) & keep) | (p & ~keep));
  }
#endif
  for (; i < n; ++i) {
    const Word p = kMirrored ? picture[-i] : picture[i];
    if ((p & kRgb) != key) dest[i] = p;
  }
}

void DrawForwardRow(Word* dest, const Word* picture, int n, Word key) { DrawRow<false>(dest, picture, n, key); }
void DrawMirroredRow(Word* dest, const Word* picture, int n, Word key) { DrawRow<true>(dest, picture, n, key); }

void DoubleRow(const Word* in, int n, Word* out) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const Words8 v = Load8(in + i);
    Store8(out + 2 * i, __builtin_shufflevector(v, v, 0, 0, 1, 1, 2, 2, 3, 3));
    Store8(out + 2 * i + 8, __builtin_shufflevector(v, v, 4, 4, 5, 5, 6, 6, 7, 7));
  }
  for (; i < n; ++i) out[2 * i] = out[2 * i + 1] = in[i];
}

constexpr TransparentLoops kLoops = {DrawForwardRow, DrawMirroredRow, DoubleRow};
