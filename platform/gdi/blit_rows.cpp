#include "platform/gdi/blit_rows.h"

#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "platform/gdi/objects.h"

// Each loop works on 32-byte vectors. With GCC on x86 every entry point is
// built twice, so that machines with 256-bit vectors use them and others run
// the same code in two 128-bit halves; the helpers that take or give vectors
// are always inlined into the entry point, so no vector ever passes between
// code built for two widths (hence -Wno-psabi). Clang refuses to inline a
// helper into a wider clone, so there each loop is built once.
#define GDI_INLINE __attribute__((always_inline)) inline
#define GDI_INLINE_LAMBDA __attribute__((always_inline))
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__clang__)
#define GDI_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define GDI_CLONES
#endif

namespace gdi::rows {
namespace {

template <class T>
struct VecOf;
template <>
struct VecOf<u32> {
  typedef u32 type __attribute__((vector_size(32)));
};
template <>
struct VecOf<u8> {
  typedef u8 type __attribute__((vector_size(32)));
};
template <class T>
using Vec = typename VecOf<T>::type;
template <class T>
constexpr int kLanes = 32 / int(sizeof(T));
using Words = Vec<u32>;

template <class V, class T>
GDI_INLINE V Load(const T* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class T, class V>
GDI_INLINE void Store(T* p, V v) {
  std::memcpy(p, &v, sizeof v);
}

// d[i] = op(d[i], s[i]): two vectors a step, then one, then words.
template <class T, class Op>
GDI_INLINE void ForEachWithSource(T* __restrict d, const T* __restrict s, int n, Op op) {
  using V = Vec<T>;
  constexpr int L = kLanes<T>;
  int i = 0;
  for (; i + 2 * L <= n; i += 2 * L) {
    const V d0 = Load<V>(d + i), d1 = Load<V>(d + i + L), s0 = Load<V>(s + i), s1 = Load<V>(s + i + L);
    Store(d + i, V(op(d0, s0)));
    Store(d + i + L, V(op(d1, s1)));
  }
  if (i + L <= n) Store(d + i, V(op(Load<V>(d + i), Load<V>(s + i)))), i += L;
  for (; i < n; ++i) d[i] = T(op(d[i], s[i]));
}

template <class T, class Op>
GDI_INLINE void ForEach(T* __restrict d, int n, Op op) {
  using V = Vec<T>;
  constexpr int L = kLanes<T>;
  int i = 0;
  for (; i + 2 * L <= n; i += 2 * L) {
    Store(d + i, V(op(Load<V>(d + i))));
    Store(d + i + L, V(op(Load<V>(d + i + L))));
  }
  if (i + L <= n) Store(d + i, V(op(Load<V>(d + i)))), i += L;
  for (; i < n; ++i) d[i] = T(op(d[i]));
}

// ---- the raster operations ----

template <class T>
GDI_CLONES void GeneralRow(T* d, const T* s, int n, const RowArgs<T>& a) {
  const RopKernel<T> k = a.kernel;
  if (!s) {
    ForEach(d, n, [k](auto dv) GDI_INLINE_LAMBDA { return (dv & k.and0) ^ k.xor0; });
    return;
  }
  ForEachWithSource(d, s, n, [k](auto dv, auto sv) GDI_INLINE_LAMBDA {
    const auto ns = ~sv;
    return (dv & ((ns & k.and0) | (sv & k.and1))) ^ ((ns & k.xor0) | (sv & k.xor1));
  });
}

// The same evaluation one word at a time, with no vectors: the reference.
template <class T>
void ReferenceRow(T* d, const T* s, int n, const RowArgs<T>& a) {
  const RopKernel<T> k = a.kernel;
  for (int i = 0; i < n; ++i) {
    const T sv = s ? s[i] : T(0), ns = T(~sv);
    d[i] = T((d[i] & ((ns & k.and0) | (sv & k.and1))) ^ ((ns & k.xor0) | (sv & k.xor1)));
  }
}

template <class T>
void CopyRow(T* d, const T* s, int n, const RowArgs<T>&) {
  std::memmove(d, s, sizeof(T) * std::size_t(n));
}
template <class T>
GDI_CLONES void AndRow(T* d, const T* s, int n, const RowArgs<T>&) {
  ForEachWithSource(d, s, n, [](auto dv, auto sv) GDI_INLINE_LAMBDA { return dv & sv; });
}
template <class T>
GDI_CLONES void PaintRow(T* d, const T* s, int n, const RowArgs<T>&) {
  ForEachWithSource(d, s, n, [](auto dv, auto sv) GDI_INLINE_LAMBDA { return dv | sv; });
}
template <class T>
GDI_CLONES void XorRow(T* d, const T* s, int n, const RowArgs<T>&) {
  ForEachWithSource(d, s, n, [](auto dv, auto sv) GDI_INLINE_LAMBDA { return dv ^ sv; });
}
template <class T>
GDI_CLONES void AndNotRow(T* d, const T* s, int n, const RowArgs<T>&) {
  ForEachWithSource(d, s, n, [](auto dv, auto sv) GDI_INLINE_LAMBDA { return dv & ~sv; });
}
template <class T>
GDI_CLONES void NotCopyRow(T* d, const T* s, int n, const RowArgs<T>& a) {
  const T m = a.mask;
  ForEachWithSource(d, s, n, [m](auto, auto sv) GDI_INLINE_LAMBDA { return ~sv & m; });
}
template <class T>
GDI_CLONES void InvertRow(T* d, const T*, int n, const RowArgs<T>& a) {
  const T m = a.mask;
  ForEach(d, n, [m](auto dv) GDI_INLINE_LAMBDA { return ~dv & m; });
}
template <class T>
GDI_CLONES void PatCopyRow(T* d, const T*, int n, const RowArgs<T>& a) {
  const T p = a.pattern;
  ForEach(d, n, [p](auto dv) GDI_INLINE_LAMBDA { return (dv & T(0)) | p; });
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

// ---- monochrome and colour ----

bool Bit(const u8* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

// Eight words of all ones or zeros for each byte value, in bit order 7..0.
struct ByteMasks {
  alignas(32) u32 words[256][8];
  constexpr ByteMasks() : words() {
    for (int b = 0; b < 256; ++b)
      for (int k = 0; k < 8; ++k) words[b][k] = (b >> (7 - k)) & 1 ? ~u32(0) : 0;
  }
};
constexpr ByteMasks kByteMasks;

// d[i] = op(d[i], w) with w the colour word of bit i; a byte of bits (eight
// words, one vector) a step.
template <bool kReadsDest, class Op>
GDI_INLINE void CombineBits(u32* __restrict d, const u8* __restrict bits, int n, u32 one, u32 zero, Op op) {
  const u32 diff = one ^ zero;
  const Words zeros = Words{} + zero, diffs = Words{} + diff;
  auto word_of = [&](int byte) GDI_INLINE_LAMBDA { return zeros ^ (diffs & Load<Words>(kByteMasks.words[byte])); };
  auto dest = [&](int at) GDI_INLINE_LAMBDA { return kReadsDest ? Load<Words>(d + at) : Words{}; };
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    const Words a = word_of(bits[i >> 3]), b = word_of(bits[(i >> 3) + 1]);
    Store(d + i, op(dest(i), a));
    Store(d + i + 8, op(dest(i + 8), b));
  }
  if (i + 8 <= n) Store(d + i, op(dest(i), word_of(bits[i >> 3]))), i += 8;
  for (; i < n; ++i) d[i] = op(kReadsDest ? d[i] : 0u, zero ^ (diff & -u32(Bit(bits, i))));
}

// The OR of the eight words.
GDI_INLINE u32 OrLanes(Words v) {
  v |= __builtin_shufflevector(v, v, 4, 5, 6, 7, 4, 5, 6, 7);
  v |= __builtin_shufflevector(v, v, 2, 3, 2, 3, 2, 3, 2, 3);
  v |= __builtin_shufflevector(v, v, 1, 1, 1, 1, 1, 1, 1, 1);
  return v[0];
}

#if defined(__x86_64__) || defined(__i386__)
#define GDI_AVX2_PACK 1
bool HasAvx2() {
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
}

// All ones in each of eight words that equals `key` under `rgb`.
__attribute__((target("avx2"))) inline __m256i EqualWords(const u32* p, __m256i key, __m256i rgb) {
  return _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), rgb), key);
}

// Thirty-two words a step as four bytes of bits: the comparisons narrowed to
// bytes, put in bit order (the first word in the top bit) and their sign bits
// taken at once. Returns the words done.
__attribute__((target("avx2"))) int PackBytesAvx2(const u32* in, int n, u32 one, u8* o) {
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
#endif

} // namespace

RowKind KindOf(unsigned index) {
  switch (index) {
  case RopIndex(SRCCOPY): return RowKind::kCopy;
  case RopIndex(SRCAND): return RowKind::kAnd;
  case RopIndex(SRCPAINT): return RowKind::kPaint;
  case RopIndex(SRCINVERT): return RowKind::kXor;
  case RopIndex(DSTANDNOTSRC): return RowKind::kAndNot;
  case RopIndex(NOTSRCCOPY): return RowKind::kNotCopy;
  case RopIndex(DSTINVERT): return RowKind::kInvert;
  case RopIndex(PATCOPY): return RowKind::kPatCopy;
  default: return RowKind::kGeneral;
  }
}

RowFn<u32> ColourRow(RowKind kind) { return RowOf<u32>(kind); }
RowFn<u8> MonoRow(RowKind kind) { return RowOf<u8>(kind); }
RowFn<u32> ReferenceColourRow() { return ReferenceRow<u32>; }
RowFn<u8> ReferenceMonoRow() { return ReferenceRow<u8>; }

GDI_CLONES void ReverseCopy(u32* __restrict d, const u32* __restrict s, int n) {
  auto reversed = [&](int at) GDI_INLINE_LAMBDA { // s[-at - 7] .. s[-at], last first
    const Words v = Load<Words>(s - at - 7);
    return __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0);
  };
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    const Words a = reversed(i), b = reversed(i + 8);
    Store(d + i, a);
    Store(d + i + 8, b);
  }
  if (i + 8 <= n) Store(d + i, reversed(i)), i += 8;
  for (; i < n; ++i) d[i] = s[-i];
}

GDI_CLONES void ExpandBits(const u8* bits, int n, u32 one, u32 zero, u32* out) {
  CombineBits<false>(out, bits, n, one, zero, [](auto, auto w) GDI_INLINE_LAMBDA { return w; });
}
GDI_CLONES void AndBits(u32* d, const u8* bits, int n, u32 one, u32 zero) {
  CombineBits<true>(d, bits, n, one, zero, [](auto a, auto w) GDI_INLINE_LAMBDA { return a & w; });
}
GDI_CLONES void OrBits(u32* d, const u8* bits, int n, u32 one, u32 zero) {
  CombineBits<true>(d, bits, n, one, zero, [](auto a, auto w) GDI_INLINE_LAMBDA { return a | w; });
}

GDI_CLONES void PackEquals(const u32* in, int n, u32 one, int offset, u8* out) {
  std::memset(out, 0, std::size_t(offset + n + 7) >> 3);
  auto put = [&](int i) GDI_INLINE_LAMBDA {
    if ((in[i] & kRgbMask) == one) out[(offset + i) >> 3] |= u8(0x80 >> ((offset + i) & 7));
  };
  int i = 0;
  for (; i < n && (offset + i) & 7; ++i) put(i); // up to the first whole byte
  u8* o = out + ((offset + i) >> 3);
  const Words key = Words{} + one, rgb = Words{} + kRgbMask;
  const Words weights = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}; // the first word in the top bit
  // Eight words as one byte of bits, placed `shift` bits up.
  auto byte = [&](int at, u32 shift)
                  GDI_INLINE_LAMBDA { return Words((Load<Words>(in + at) & rgb) == key) & (weights << shift); };
#ifdef GDI_AVX2_PACK
  if (HasAvx2()) {
    const int done = PackBytesAvx2(in + i, n - i, one, o);
    i += done, o += done / 8;
  }
#endif
  for (; i + 32 <= n; i += 32, o += 4) {
    const u32 w = OrLanes(byte(i, 0) | byte(i + 8, 8) | byte(i + 16, 16) | byte(i + 24, 24));
    o[0] = u8(w), o[1] = u8(w >> 8), o[2] = u8(w >> 16), o[3] = u8(w >> 24);
  }
  for (; i + 8 <= n; i += 8, ++o) *o = u8(OrLanes(byte(i, 0)));
  for (; i < n; ++i) put(i);
}

} // namespace gdi::rows
