// TintGray's rows for one vector set, built once for each by each_set.h
// (hence no include guard); the arithmetic is told in tint_rows.cpp.
// tint_rows.cpp gives Word, kRgb, kConstantBytes, TintLoops and SpreadOf.

#if defined(GDI_ROWS_AVX512)

// Sixteen pixels a step. Every pixel first gets the grey level of the exact
// sum n = 2b + 5g + 3r, rounded halves to even (see ExactGrey). The double
// sum can round otherwise only where n / 10 ends in .5 with a level of 128 or
// less: about one pixel in twenty of a textured picture, in one group of
// sixteen in two, at random. Those pixels are listed, colour and place, as
// the row goes, and once a stretch is written the double sum is taken on the
// dense list, sixteen at a time; the few whose level differs (about one in
// sixty of the list) are tinted again in place. Taking the double sum on
// whole groups instead costs a third more on such a picture.

struct Constants {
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

GDI_ROWS_INLINE __m512i AllLanes(const void* p) {
  return _mm512_broadcast_i32x4(_mm_load_si128(static_cast<const __m128i*>(p)));
}

void Prepare(Word effect, Word key, void* constants) {
  const GreySpread spread = SpreadOf(effect);
  Constants c;
  c.weights = _mm512_set1_epi32(0x00030502); // bytes b, g, r, top
  c.five = _mm512_set1_epi32(5);
  c.div10 = _mm512_set1_epi32(6554);
  c.not_one = _mm512_set1_epi32(~1);
  c.ties_below = _mm512_set1_epi32(1024);
  c.listed_below = _mm512_set1_epi32(513);
  c.pick_x = AllLanes(spread.pick[0]), c.pick_y = AllLanes(spread.pick[1]);
  c.scale_x = AllLanes(spread.scale[0]), c.scale_y = AllLanes(spread.scale[1]);
  c.rgb = _mm512_set1_epi32(int(kRgb));
  c.key = _mm512_set1_epi32(int(key));
  c.lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  static_assert(sizeof(Constants) <= kConstantBytes && alignof(Constants) <= 64);
  new (constants) Constants(c);
}

// Eight grey levels as the double sum gives them, rounded halves to even.
// The explicit roundings keep each step its own: no fused multiply-add.
GDI_ROWS_INLINE __m256i GreyOfEight(__m256i b, __m256i g, __m256i r) {
  constexpr int kNearest = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
  const __m512d wb = _mm512_mul_round_pd(_mm512_cvtepi32_pd(b), _mm512_set1_pd(0.2), kNearest);
  const __m512d wg = _mm512_mul_round_pd(_mm512_cvtepi32_pd(g), _mm512_set1_pd(0.5), kNearest);
  const __m512d wr = _mm512_mul_round_pd(_mm512_cvtepi32_pd(r), _mm512_set1_pd(0.3), kNearest);
  const __m512d sum = _mm512_add_round_pd(_mm512_add_round_pd(wb, wg, kNearest), wr, kNearest);
  return _mm512_cvt_roundpd_epi32(sum, kNearest);
}

GDI_ROWS_INLINE __m512i GreyByDoubles(__m512i p) {
  const __m512i byte = _mm512_set1_epi32(255);
  const __m512i b = _mm512_and_si512(p, byte), g = _mm512_and_si512(_mm512_srli_epi32(p, 8), byte),
                r = _mm512_and_si512(_mm512_srli_epi32(p, 16), byte);
  const __m256i low = GreyOfEight(_mm512_castsi512_si256(b), _mm512_castsi512_si256(g), _mm512_castsi512_si256(r));
  const __m256i high =
      GreyOfEight(_mm512_extracti64x4_epi64(b, 1), _mm512_extracti64x4_epi64(g, 1), _mm512_extracti64x4_epi64(r, 1));
  return _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
}

// Grey levels (byte 0 of each 32-bit lane) scaled by the effect colour, top byte clear.
GDI_ROWS_INLINE __m512i Tinted(__m512i grey, const Constants& c) {
  return _mm512_packus_epi16(_mm512_mulhi_epu16(_mm512_shuffle_epi8(grey, c.pick_x), c.scale_x),
                             _mm512_mulhi_epu16(_mm512_shuffle_epi8(grey, c.pick_y), c.scale_y));
}

// The grey levels from the exact sum n = 2b + 5g + 3r, one a 32-bit lane,
// and in `half` a number below 1024 just where n / 10 ends in .5: 4a, with
// a = (n + 5) div 10 one more than the level below the half. Elsewhere the
// level is a, there the even one of a - 1 and a. The low half of
// (n + 5) * 6554 is 4a plus 6554 times (n + 5) mod 10, so at least 6554
// off a half. Few operations, as this runs on every pixel.
GDI_ROWS_INLINE __m512i ExactGrey(__m512i p, const Constants& c, __m512i& half) {
  const __m512i x = _mm512_dpbusd_epi32(c.five, p, c.weights); // n + 5
  const __m512i a = _mm512_mulhi_epu16(x, c.div10);            // x div 10 for x < 2^14
  half = _mm512_mullo_epi16(x, c.div10);
  return _mm512_mask_and_epi32(a, _mm512_cmplt_epu32_mask(half, c.ties_below), a, c.not_one);
}

// Tints the pixels of d[0..16) in `live` by their exact grey level, lists
// the opaque ones among them that the double sum may round otherwise
// (d[0] is pixel `at` of the row) and answers the new count of the list.
template <bool kMasked>
GDI_ROWS_INLINE int TintSixteen(Word* d, const Word* mask, __mmask16 live, int at, const Constants& c, Ties& ties,
                                int count) {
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
GDI_ROWS_INLINE void MendTies(Word* d, const Ties& ties, int count, const Constants& c) {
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
void TintRow(Word* d, int n, const Word* mask, const Constants c) {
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

#elif defined(GDI_ROWS_AVX2)

// Eight pixels a step in 256-bit integer vectors; a group holding a pixel
// whose grey level the double sum decides takes the double sum for all eight.

GDI_ROWS_INLINE __m256i Load256(const Word* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
GDI_ROWS_INLINE void Store256(Word* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

struct Constants {
  __m256i weights, swap_halves, to_grey, div20, ones, tie_factor, below_128;
  __m256i pick_x, pick_y, scale_x, scale_y; // pixels 0, 1 and 2, 3 of each 128-bit lane
  __m256i rgb, key;
};

GDI_ROWS_INLINE __m256i BothLanes(const void* p) {
  const __m128i half = _mm_load_si128(static_cast<const __m128i*>(p));
  return _mm256_set_m128i(half, half);
}

void Prepare(Word effect, Word key, void* constants) {
  const GreySpread spread = SpreadOf(effect);
  Constants c;
  c.weights = _mm256_set1_epi32(0x00030502); // bytes b, g, r, top
  c.swap_halves = _mm256_setr_epi8(2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13, 2, 3, 0, 1, 6, 7, 4, 5, 10, 11,
                                   8, 9, 14, 15, 12, 13);
  c.to_grey = _mm256_set1_epi32(5 | 14 << 16);
  c.div20 = _mm256_set1_epi16(3277); // x div 20 for x < 2^14, as the high half of x * 3277
  c.ones = _mm256_set1_epi16(1);
  c.tie_factor = _mm256_set1_epi32(6554);
  c.below_128 = _mm256_set1_epi16(4 * 128 - 32766);
  c.pick_x = BothLanes(spread.pick[0]), c.pick_y = BothLanes(spread.pick[1]);
  c.scale_x = BothLanes(spread.scale[0]), c.scale_y = BothLanes(spread.scale[1]);
  c.rgb = _mm256_set1_epi32(int(kRgb));
  c.key = _mm256_set1_epi32(int(key));
  static_assert(sizeof(Constants) <= kConstantBytes && alignof(Constants) <= 64);
  new (constants) Constants(c);
}

// Four grey levels as the double sum gives them, rounded halves to even.
GDI_ROWS_INLINE __m128i GreyOfFour(__m128i b, __m128i g, __m128i r) {
  const __m256d sum = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(b), _mm256_set1_pd(0.2)),
                                                  _mm256_mul_pd(_mm256_cvtepi32_pd(g), _mm256_set1_pd(0.5))),
                                    _mm256_mul_pd(_mm256_cvtepi32_pd(r), _mm256_set1_pd(0.3)));
  return _mm256_cvtpd_epi32(_mm256_round_pd(sum, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
}

GDI_ROWS_INLINE __m256i GreyByDoubles(__m256i p) {
  const __m256i byte = _mm256_set1_epi32(255);
  const __m256i b = _mm256_and_si256(p, byte), g = _mm256_and_si256(_mm256_srli_epi32(p, 8), byte),
                r = _mm256_and_si256(_mm256_srli_epi32(p, 16), byte);
  const __m128i low = GreyOfFour(_mm256_castsi256_si128(b), _mm256_castsi256_si128(g), _mm256_castsi256_si128(r));
  const __m128i high =
      GreyOfFour(_mm256_extracti128_si256(b, 1), _mm256_extracti128_si256(g, 1), _mm256_extracti128_si256(r, 1));
  return _mm256_set_m128i(high, low);
}

template <bool kMasked>
GDI_ROWS_INLINE __m256i TintEight(__m256i p, const Word* mask, const Constants& c) {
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
  const __m256i transparent = kMasked ? Load256(mask) : _mm256_cmpeq_epi32(rgb, c.key);
  return _mm256_blendv_epi8(tinted, rgb, transparent);
}

// `c` by value: held in registers, as stores to the row could not change it.
template <bool kMasked>
void TintRow(Word* d, int n, const Word* mask, const Constants c) {
  int i = 0;
  for (; i + 8 <= n; i += 8) Store256(d + i, TintEight<kMasked>(Load256(d + i), kMasked ? mask + i : nullptr, c));
  if (i == n) return;
  Word dd[8] = {}, mm[8] = {};
  const std::size_t rest = std::size_t(n - i) * sizeof(Word);
  std::memcpy(dd, d + i, rest);
  if (kMasked) std::memcpy(mm, mask + i, rest);
  Store256(dd, TintEight<kMasked>(Load256(dd), mm, c));
  std::memcpy(d + i, dd, rest);
}

#else

// Eight pixels a step in vector extensions (two 128-bit halves); a half of
// four holding a pixel whose grey level the double sum decides takes the
// double sum for all four.

struct Constants {
  Word effect, key;
};

void Prepare(Word effect, Word key, void* constants) {
  static_assert(sizeof(Constants) <= kConstantBytes);
  new (constants) Constants{effect, key};
}

template <bool kMasked>
void TintRow(Word* d, int n, const Word* mask, const Constants c) {
  using Doubles4 = double __attribute__((vector_size(32)));
  using Ints4 = std::int32_t __attribute__((vector_size(16)));
  const Words8 rgb = Splat(kRgb);
  const Ints8 eb = Ints8{} + std::int32_t(c.effect & 255), eg = Ints8{} + std::int32_t(c.effect >> 8 & 255),
              er = Ints8{} + std::int32_t(c.effect >> 16 & 255);
  // The pattern row is d itself, never used.
  EachEightOf<!kMasked>(d, mask, d, n, c.key, [&](Words8 dv, Words8 tv, Words8) GDI_ROWS_INLINE_LAMBDA {
    const Ints8 b = (Ints8)(dv & 255), g = (Ints8)(dv >> 8 & 255), r = (Ints8)(dv >> 16 & 255);
    // v = b * 0.2 + g * 0.5 + r * 0.3 in double, in that order, rounded
    // halves to even: adding and taking away 2^52 rounds so, in the default
    // rounding mode, as nearbyint does.
    auto grey = [](Ints4 b4, Ints4 g4, Ints4 r4) GDI_ROWS_INLINE_LAMBDA {
      const Doubles4 x = __builtin_convertvector(b4, Doubles4) * 0.2 + __builtin_convertvector(g4, Doubles4) * 0.5 +
                         __builtin_convertvector(r4, Doubles4) * 0.3;
      const Doubles4 big = Doubles4{} + 4503599627370496.0;
      return __builtin_convertvector((x + big) - big, Ints4);
    };
    // The exact sum is n / 10 with n = 2b + 5g + 3r; the double sum lies
    // within 1e-12 of it, so only where n / 10 ends in .5 can the double's
    // own rounding decide, and only there is it computed.
    const Ints8 n = 2 * b + 5 * g + 3 * r;
    const Ints8 q = (n * 6554) >> 16; // n div 10 for n < 16384
    const Ints8 m = n - 10 * q;
    Ints8 v = q - (m > 5); // true is -1
    const Ints8 tie = m == 5;
    // Each half of four on its own: a tie among eight pixels is common, among four less so.
    std::uint64_t halves[4];
    std::memcpy(halves, &tie, sizeof halves);
    const bool tie_lo = (halves[0] | halves[1]) != 0, tie_hi = (halves[2] | halves[3]) != 0;
    if (tie_lo || tie_hi) {
      Ints4 lo = __builtin_shufflevector(v, v, 0, 1, 2, 3), hi = __builtin_shufflevector(v, v, 4, 5, 6, 7);
      if (tie_lo)
        lo = grey(__builtin_shufflevector(b, b, 0, 1, 2, 3), __builtin_shufflevector(g, g, 0, 1, 2, 3),
                  __builtin_shufflevector(r, r, 0, 1, 2, 3));
      if (tie_hi)
        hi = grey(__builtin_shufflevector(b, b, 4, 5, 6, 7), __builtin_shufflevector(g, g, 4, 5, 6, 7),
                  __builtin_shufflevector(r, r, 4, 5, 6, 7));
      v = __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7);
    }
    // e * v div 255 for e * v <= 65025.
    auto div255 = [](Ints8 x) GDI_ROWS_INLINE_LAMBDA { return (x + 1 + (x >> 8)) >> 8; };
    const Words8 tinted = (Words8)(div255(er * v) << 16 | div255(eg * v) << 8 | div255(eb * v));
    return Choose(tv, dv & rgb, tinted);
  });
}

#endif

void Row(const void* constants, Word* d, int n, const Word* mask) {
  const Constants& c = *std::launder(static_cast<const Constants*>(constants));
  if (mask) TintRow<true>(d, n, mask, c);
  else TintRow<false>(d, n, nullptr, c);
}

constexpr TintLoops kLoops = {Prepare, Row};
