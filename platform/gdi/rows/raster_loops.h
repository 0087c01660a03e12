// The raster loops for one vector set, built once for each by each_set.h
// (hence no include guard). Colour words take 64-byte vectors where the set
// has them; monochrome rows (75 bytes across the stage) keep 32.
// raster_rows.cpp gives u8, u32, RowArgs, RowFn, RowKind, RowRun, RowLoops,
// Step, Bit, kByteMasks, kRgbMask and CopyRow.

template <class T>
constexpr int kBytes = sizeof(T) == 4 ? kColourBytes : 32;

// row(d, s) for each row of the run.
template <class D, class S, class Row>
GDI_ROWS_INLINE void EachRow(D* d, S* s, RowRun run, Row row) {
  for (int r = 0; r < run.count; ++r, d = Step(d, run.d_step), s = s ? Step(s, run.s_step) : s) row(d, s);
}

// d[i] = op(d[i], s[i]): two vectors a step, then one, then one of half the
// size where the vectors are 64 bytes, then words.
template <class T, class Op>
GDI_ROWS_INLINE void RowWithSource(T* __restrict d, const T* __restrict s, int n, Op op) {
  constexpr int kSize = kBytes<T>, L = kLanes<T, kSize>;
  using V = Vec<T, kSize>;
  int i = 0;
  for (; i + 2 * L <= n; i += 2 * L) {
    const V d0 = Load<V>(d + i), d1 = Load<V>(d + i + L), s0 = Load<V>(s + i), s1 = Load<V>(s + i + L);
    Store(d + i, V(op(d0, s0)));
    Store(d + i + L, V(op(d1, s1)));
  }
  if (i + L <= n) Store(d + i, V(op(Load<V>(d + i), Load<V>(s + i)))), i += L;
  if constexpr (kSize > 32) {
    using H = Vec<T, kSize / 2>;
    if (i + L / 2 <= n) Store(d + i, H(op(Load<H>(d + i), Load<H>(s + i)))), i += L / 2;
  }
  for (; i < n; ++i) d[i] = T(op(d[i], s[i]));
}

template <class T, class Op>
GDI_ROWS_INLINE void RowAlone(T* __restrict d, int n, Op op) {
  constexpr int kSize = kBytes<T>, L = kLanes<T, kSize>;
  using V = Vec<T, kSize>;
  int i = 0;
  for (; i + 2 * L <= n; i += 2 * L) {
    Store(d + i, V(op(Load<V>(d + i))));
    Store(d + i + L, V(op(Load<V>(d + i + L))));
  }
  if (i + L <= n) Store(d + i, V(op(Load<V>(d + i)))), i += L;
  if constexpr (kSize > 32) {
    using H = Vec<T, kSize / 2>;
    if (i + L / 2 <= n) Store(d + i, H(op(Load<H>(d + i)))), i += L / 2;
  }
  for (; i < n; ++i) d[i] = T(op(d[i]));
}

template <class T, class Op>
GDI_ROWS_INLINE void ForEachWithSource(T* d, const T* s, int n, RowRun run, Op op) {
  EachRow(d, s, run, [&](T* dr, const T* sr) GDI_ROWS_INLINE_LAMBDA { RowWithSource(dr, sr, n, op); });
}
template <class T, class Op>
GDI_ROWS_INLINE void ForEach(T* d, int n, RowRun run, Op op) {
  EachRow(d, d, run, [&](T* dr, const T*) GDI_ROWS_INLINE_LAMBDA { RowAlone(dr, n, op); });
}

// ---- the raster operations ----

template <class T>
void GeneralRow(T* d, const T* s, int n, const RowArgs<T>& a, RowRun run) {
  const RopKernel<T> k = a.kernel;
  if (!s) {
    ForEach(d, n, run, [k](auto dv) GDI_ROWS_INLINE_LAMBDA { return (dv & k.and0) ^ k.xor0; });
    return;
  }
  ForEachWithSource(d, s, n, run, [k](auto dv, auto sv) GDI_ROWS_INLINE_LAMBDA {
    const auto ns = ~sv;
    return (dv & ((ns & k.and0) | (sv & k.and1))) ^ ((ns & k.xor0) | (sv & k.xor1));
  });
}
template <class T>
void AndRow(T* d, const T* s, int n, const RowArgs<T>&, RowRun run) {
  ForEachWithSource(d, s, n, run, [](auto dv, auto sv) GDI_ROWS_INLINE_LAMBDA { return dv & sv; });
}
template <class T>
void PaintRow(T* d, const T* s, int n, const RowArgs<T>&, RowRun run) {
  auto paint = [](auto dv, auto sv) GDI_ROWS_INLINE_LAMBDA { return dv | sv; };
#ifdef GDI_ROWS_AVX512
  if constexpr (sizeof(T) == 4) {
    // Sixteen black source words leave the destination as it is: such runs
    // (the blackened transparent parts of a picture) are neither read nor written.
    EachRow(d, s, run, [&](T* dr, const T* sr) GDI_ROWS_INLINE_LAMBDA {
      int i = 0;
      for (; i + 16 <= n; i += 16) {
        const __m512i sv = _mm512_loadu_si512(sr + i);
        if (_mm512_test_epi32_mask(sv, sv))
          _mm512_storeu_si512(dr + i, _mm512_or_si512(_mm512_loadu_si512(dr + i), sv));
      }
      RowWithSource(dr + i, sr + i, n - i, paint);
    });
    return;
  }
#endif
  ForEachWithSource(d, s, n, run, paint);
}
template <class T>
void XorRow(T* d, const T* s, int n, const RowArgs<T>&, RowRun run) {
  ForEachWithSource(d, s, n, run, [](auto dv, auto sv) GDI_ROWS_INLINE_LAMBDA { return dv ^ sv; });
}
template <class T>
void AndNotRow(T* d, const T* s, int n, const RowArgs<T>&, RowRun run) {
  ForEachWithSource(d, s, n, run, [](auto dv, auto sv) GDI_ROWS_INLINE_LAMBDA { return dv & ~sv; });
}
template <class T>
void NotCopyRow(T* d, const T* s, int n, const RowArgs<T>& a, RowRun run) {
  const T m = a.mask;
  ForEachWithSource(d, s, n, run, [m](auto, auto sv) GDI_ROWS_INLINE_LAMBDA { return ~sv & m; });
}
template <class T>
void InvertRow(T* d, const T*, int n, const RowArgs<T>& a, RowRun run) {
  const T m = a.mask;
  ForEach(d, n, run, [m](auto dv) GDI_ROWS_INLINE_LAMBDA { return ~dv & m; });
}
template <class T>
void PatCopyRow(T* d, const T*, int n, const RowArgs<T>& a, RowRun run) {
  const T p = a.pattern;
  ForEach(d, n, run, [p](auto dv) GDI_ROWS_INLINE_LAMBDA { return (dv & T(0)) | p; });
}

template <class T>
RowFn<T> RowOf(RowKind kind) {
  switch (kind) {
  case RowKind::kCopy: return CopyRow<T>;
  case RowKind::kAnd: return AndRow<T>;
  case RowKind::kPaint: return PaintRow<T>;
  case RowKind::kXor: return XorRow<T>;
  case RowKind::kAndNot: return AndNotRow<T>;
  case RowKind::kNotCopy: return NotCopyRow<T>;
  case RowKind::kInvert: return InvertRow<T>;
  case RowKind::kPatCopy: return PatCopyRow<T>;
  case RowKind::kGeneral: break;
  }
  return GeneralRow<T>;
}
RowFn<u32> ColourRowOf(RowKind kind) { return RowOf<u32>(kind); }
RowFn<u8> MonoRowOf(RowKind kind) { return RowOf<u8>(kind); }

// ---- monochrome and colour ----

// All ones in each of eight words whose bit is set, from bit 7 of bits[0] on.
GDI_ROWS_INLINE Vec<u32, 32> SetWords(const u8* bits) { return Load<Vec<u32, 32>>(kByteMasks.words[bits[0]]); }

#ifdef GDI_ROWS_AVX512
// The colour words of sixteen bits: two bytes taken as a mask register pick
// `one` or `zero` for each lane, and each eight lanes are then reversed, the
// first word taking the top bit.
GDI_ROWS_INLINE Vec<u32, 64> WordsOfBits(const u8* bits, __m512i ones, __m512i zeros) {
  const __m512i order = _mm512_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
  std::uint16_t two;
  std::memcpy(&two, bits, 2);
  // The masked form: the plain one trips a false uninitialised warning in GCC 12.
  return Vec<u32, 64>(
      _mm512_maskz_permutexvar_epi32(__mmask16(0xFFFF), order, _mm512_mask_blend_epi32(__mmask16(two), zeros, ones)));
}
#endif

// d[i] = op(d[i], w) with w the colour word of bit i.
template <bool kReadsDest, class Op>
GDI_ROWS_INLINE void CombineRow(u32* __restrict d, const u8* __restrict bits, int n, u32 one, u32 zero, Op op) {
  const u32 diff = one ^ zero;
#ifdef GDI_ROWS_AVX512
  const __m512i ones = _mm512_set1_epi32(int(one)), zeros = _mm512_set1_epi32(int(zero));
#endif
  auto step = [&]<int kSize>(int at) GDI_ROWS_INLINE_LAMBDA {
    using V = Vec<u32, kSize>;
    V w;
#ifdef GDI_ROWS_AVX512
    if constexpr (kSize == 64) w = WordsOfBits(bits + (at >> 3), ones, zeros);
    else
#endif
      w = (V{} + zero) ^ ((V{} + diff) & SetWords(bits + (at >> 3)));
    Store(d + at, op(kReadsDest ? Load<V>(d + at) : V{}, w));
  };
  constexpr int L = kLanes<u32, kColourBytes>;
  int i = 0;
  for (; i + 2 * L <= n; i += 2 * L) {
    step.template operator()<kColourBytes>(i);
    step.template operator()<kColourBytes>(i + L);
  }
  if (i + L <= n) step.template operator()<kColourBytes>(i), i += L;
  if constexpr (kColourBytes > 32)
    if (i + 8 <= n) step.template operator()<32>(i), i += 8;
  for (; i < n; ++i) d[i] = op(kReadsDest ? d[i] : 0u, zero ^ (diff & -u32(Bit(bits, i))));
}

template <bool kReadsDest, class Op>
GDI_ROWS_INLINE void CombineBits(u32* d, const u8* bits, int n, u32 one, u32 zero, RowRun run, Op op) {
  EachRow(d, bits, run,
          [&](u32* dr, const u8* br) GDI_ROWS_INLINE_LAMBDA { CombineRow<kReadsDest>(dr, br, n, one, zero, op); });
}

void ExpandBitsRow(const u8* bits, int n, u32 one, u32 zero, u32* out, RowRun run) {
  CombineBits<false>(out, bits, n, one, zero, run, [](auto, auto w) GDI_ROWS_INLINE_LAMBDA { return w; });
}
void AndBitsRow(u32* d, const u8* bits, int n, u32 one, u32 zero, RowRun run) {
  CombineBits<true>(d, bits, n, one, zero, run, [](auto a, auto w) GDI_ROWS_INLINE_LAMBDA { return a & w; });
}
void OrBitsRow(u32* d, const u8* bits, int n, u32 one, u32 zero, RowRun run) {
  CombineBits<true>(d, bits, n, one, zero, run, [](auto a, auto w) GDI_ROWS_INLINE_LAMBDA { return a | w; });
}

// s[-at - L + 1] .. s[-at], last first.
template <int kSize>
GDI_ROWS_INLINE Vec<u32, kSize> Reversed(const u32* s, int at) {
  const auto v = Load<Vec<u32, kSize>>(s - at - (kLanes<u32, kSize> - 1));
  if constexpr (kSize == 16) return __builtin_shufflevector(v, v, 3, 2, 1, 0);
  else if constexpr (kSize == 32) return __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0);
  else return __builtin_shufflevector(v, v, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
}

GDI_ROWS_INLINE void ReverseOne(u32* __restrict d, const u32* __restrict s, int n) {
#if defined(GDI_ROWS_AVX2) || defined(GDI_ROWS_AVX512)
  constexpr int kSize = kColourBytes;
#else
  // Without 32-byte registers GCC moves a shuffle of eight words a word at a
  // time through memory: four words a shuffle instead.
  constexpr int kSize = 16;
#endif
  constexpr int L = kLanes<u32, kSize>;
  int i = 0;
  for (; i + 2 * L <= n; i += 2 * L) {
    const auto a = Reversed<kSize>(s, i), b = Reversed<kSize>(s, i + L);
    Store(d + i, a);
    Store(d + i + L, b);
  }
  if (i + L <= n) Store(d + i, Reversed<kSize>(s, i)), i += L;
  if constexpr (kSize > 32)
    if (i + 8 <= n) Store(d + i, Reversed<32>(s, i)), i += 8;
  for (; i < n; ++i) d[i] = s[-i];
}

void ReverseCopyRow(u32* d, const u32* s, int n, RowRun run) {
  EachRow(d, s, run, [n](u32* dr, const u32* sr) GDI_ROWS_INLINE_LAMBDA { ReverseOne(dr, sr, n); });
}

// The OR of the eight words.
GDI_ROWS_INLINE u32 OrLanes(Vec<u32, 32> v) {
  Vec<u32, 16> h = __builtin_shufflevector(v, v, 0, 1, 2, 3) | __builtin_shufflevector(v, v, 4, 5, 6, 7);
  h |= __builtin_shufflevector(h, h, 2, 3, 2, 3);
  h |= __builtin_shufflevector(h, h, 1, 1, 1, 1);
  return h[0];
}

#if defined(GDI_ROWS_AVX512)
// Sixteen words as two bytes of bits: each eight reversed first, so that the
// comparison's mask bits come out in bit order (the first word in the top bit).
GDI_ROWS_INLINE std::uint64_t EqualBits(const u32* p, __m512i key, __m512i rgb, __m512i order) {
  // The masked form: the plain one trips a false uninitialised warning in GCC 12.
  const __m512i words = _mm512_maskz_permutexvar_epi32(__mmask16(0xFFFF), order, _mm512_loadu_si512(p));
  return _mm512_cmpeq_epi32_mask(_mm512_and_si512(words, rgb), key);
}

// Bits 0..7 of each byte in the order 7..0.
GDI_ROWS_INLINE std::uint64_t ReverseBitsInBytes(std::uint64_t x) {
  x = (x >> 1 & 0x5555555555555555) | (x & 0x5555555555555555) << 1;
  x = (x >> 2 & 0x3333333333333333) | (x & 0x3333333333333333) << 2;
  return (x >> 4 & 0x0F0F0F0F0F0F0F0F) | (x & 0x0F0F0F0F0F0F0F0F) << 4;
}

// Sixty-four words a step as eight bytes of bits; the last words through
// masked loads, their bits put in order afterwards. Returns the words done: all.
int PackBytes(const u32* in, int n, u32 one, u8* o) {
  const __m512i key = _mm512_set1_epi32(int(one)), rgb = _mm512_set1_epi32(int(kRgbMask));
  const __m512i order = _mm512_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
  int i = 0;
  for (; i + 64 <= n; i += 64, o += 8) {
    const std::uint64_t bits = EqualBits(in + i, key, rgb, order) | EqualBits(in + i + 16, key, rgb, order) << 16 |
                               EqualBits(in + i + 32, key, rgb, order) << 32 |
                               EqualBits(in + i + 48, key, rgb, order) << 48;
    std::memcpy(o, &bits, 8);
  }
  if (i == n) return n;
  std::uint64_t bits = 0;
  for (int at = i; at < n; at += 16) {
    const __mmask16 inside = __mmask16(n - at >= 16 ? 0xFFFF : (1u << (n - at)) - 1);
    const __m512i words = _mm512_and_si512(_mm512_maskz_loadu_epi32(inside, in + at), rgb);
    bits |= std::uint64_t(_mm512_mask_cmpeq_epi32_mask(inside, words, key)) << (at - i);
  }
  bits = ReverseBitsInBytes(bits);
  for (int b = 0; b < (n - i + 7) >> 3; ++b) o[b] = u8(bits >> (8 * b));
  return n;
}
#elif defined(GDI_ROWS_AVX2)
// All ones in each of eight words that equals `key` under `rgb`.
GDI_ROWS_INLINE __m256i EqualWords(const u32* p, __m256i key, __m256i rgb) {
  return _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), rgb), key);
}

// Thirty-two words a step as four bytes of bits: the comparisons narrowed to
// bytes, put in bit order (the first word in the top bit) and their sign bits
// taken at once. Returns the words done.
int PackBytes(const u32* in, int n, u32 one, u8* o) {
  const __m256i key = _mm256_set1_epi32(int(one)), rgb = _mm256_set1_epi32(int(kRgbMask));
  // After the packs and the swap of the middle quarters a lane holds words
  // 0-3, 8-11, 4-7, 12-15 of its sixteen.
  const __m256i order = _mm256_setr_epi8(11, 10, 9, 8, 3, 2, 1, 0, 15, 14, 13, 12, 7, 6, 5, 4, //
                                         11, 10, 9, 8, 3, 2, 1, 0, 15, 14, 13, 12, 7, 6, 5, 4);
  int i = 0;
  for (; i + 32 <= n; i += 32, o += 4) {
    const __m256i ab = _mm256_packs_epi32(EqualWords(in + i, key, rgb), EqualWords(in + i + 8, key, rgb));
    const __m256i cd = _mm256_packs_epi32(EqualWords(in + i + 16, key, rgb), EqualWords(in + i + 24, key, rgb));
    const __m256i bytes = _mm256_shuffle_epi8(_mm256_permute4x64_epi64(_mm256_packs_epi16(ab, cd), 0xD8), order);
    const u32 bits = u32(_mm256_movemask_epi8(bytes));
    o[0] = u8(bits), o[1] = u8(bits >> 8), o[2] = u8(bits >> 16), o[3] = u8(bits >> 24);
  }
  return i;
}
#else
int PackBytes(const u32*, int, u32, u8*) { return 0; }
#endif

GDI_ROWS_INLINE void PackOne(const u32* in, int n, u32 one, int offset, u8* out) {
  using Words = Vec<u32, 32>;
  if (n <= 0) return;
  // Every byte between is written whole; bits are put one by one only into
  // the first and the last.
  out[0] = 0;
  out[(offset + n - 1) >> 3] = 0;
  auto put = [&](int i) GDI_ROWS_INLINE_LAMBDA {
    if ((in[i] & kRgbMask) == one) out[(offset + i) >> 3] |= u8(0x80 >> ((offset + i) & 7));
  };
  int i = 0;
  for (; i < n && (offset + i) & 7; ++i) put(i); // up to the first whole byte
  u8* o = out + ((offset + i) >> 3);
  const int done = PackBytes(in + i, n - i, one, o);
  i += done, o += done / 8;
  const Words key = Words{} + one, rgb = Words{} + kRgbMask;
  const Words weights = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}; // the first word in the top bit
  // Eight words as one byte of bits, placed `shift` bits up.
  auto byte = [&](int at, u32 shift)
                  GDI_ROWS_INLINE_LAMBDA { return Words((Load<Words>(in + at) & rgb) == key) & (weights << shift); };
  for (; i + 32 <= n; i += 32, o += 4) {
    const u32 w = OrLanes(byte(i, 0) | byte(i + 8, 8) | byte(i + 16, 16) | byte(i + 24, 24));
    o[0] = u8(w), o[1] = u8(w >> 8), o[2] = u8(w >> 16), o[3] = u8(w >> 24);
  }
  for (; i + 8 <= n; i += 8, ++o) *o = u8(OrLanes(byte(i, 0)));
  for (; i < n; ++i) put(i);
}

void PackEqualsRow(const u32* in, int n, u32 one, int offset, u8* out, RowRun run) {
  EachRow(out, in, run, [&](u8* o, const u32* i) GDI_ROWS_INLINE_LAMBDA { PackOne(i, n, one, offset, o); });
}

constexpr RowLoops kLoops = {ColourRowOf, MonoRowOf, ReverseCopyRow, ExpandBitsRow,
                             AndBitsRow,  OrBitsRow, PackEqualsRow};
