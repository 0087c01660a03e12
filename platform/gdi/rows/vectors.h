// The helpers every family's loops share, built into each set's namespace
// with them (see each_set.h): hence no include guard. Colour words take
// 64-byte vectors where the set has them; Words8 is eight words in any set.

#ifndef GDI_ROWS_INLINE
// Vectors pass between these helpers and the loops' lambdas, every one
// inlined into one set's row function.
#define GDI_ROWS_INLINE __attribute__((always_inline)) inline
#define GDI_ROWS_INLINE_LAMBDA __attribute__((always_inline))
#endif

#ifdef GDI_ROWS_AVX512
constexpr int kColourBytes = 64;
#else
constexpr int kColourBytes = 32;
#endif

template <class T, int kSize>
struct VecOf {
  typedef T type __attribute__((vector_size(kSize)));
};
template <class T, int kSize>
using Vec = typename VecOf<T, kSize>::type;
template <class T, int kSize>
constexpr int kLanes = kSize / int(sizeof(T));

template <class V, class T>
GDI_ROWS_INLINE V Load(const T* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class T, class V>
GDI_ROWS_INLINE void Store(T* p, V v) {
  std::memcpy(p, &v, sizeof v);
}

using Words8 = Vec<std::uint32_t, 32>;
using Ints8 = Vec<std::int32_t, 32>;
GDI_ROWS_INLINE Words8 Load8(const std::uint32_t* p) { return Load<Words8>(p); }
GDI_ROWS_INLINE void Store8(std::uint32_t* p, Words8 v) { Store(p, v); }
GDI_ROWS_INLINE Words8 Splat(std::uint32_t w) { return Words8{} + w; }
// All ones where the condition holds.
GDI_ROWS_INLINE Words8 Where(Ints8 condition) { return (Words8)condition; }
GDI_ROWS_INLINE Words8 Choose(Words8 where, Words8 a, Words8 b) { return (where & a) | (~where & b); }

// Runs kernel(d, t, p) over every eight pixels of a row, the tail through a
// padded copy: d the pixels written, t and p two rows read (mostly a mask,
// all ones where transparent, and a pattern). kFindMask reads no t row and
// passes all ones where d's colour is `key` instead.
template <bool kFindMask, class Kernel>
GDI_ROWS_INLINE void EachEightOf(std::uint32_t* d, const std::uint32_t* t, const std::uint32_t* p, int n,
                                 std::uint32_t key, Kernel kernel) {
  const Words8 rgb = Splat(0xFFFFFFu), k = Splat(key);
  auto mask = [&](Words8 dv, const std::uint32_t* tp) GDI_ROWS_INLINE_LAMBDA {
    if constexpr (kFindMask) return Where((dv & rgb) == k);
    else return Load8(tp);
  };
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const Words8 dv = Load8(d + i);
    Store8(d + i, kernel(dv, mask(dv, kFindMask ? nullptr : t + i), Load8(p + i)));
  }
  if (i == n) return;
  std::uint32_t dd[8] = {}, tt[8] = {}, pp[8] = {};
  const std::size_t rest = std::size_t(n - i) * sizeof(std::uint32_t);
  std::memcpy(dd, d + i, rest), std::memcpy(pp, p + i, rest);
  if (!kFindMask) std::memcpy(tt, t + i, rest);
  Store8(dd, kernel(Load8(dd), mask(Load8(dd), tt), Load8(pp)));
  std::memcpy(d + i, dd, rest);
}

// The same with the mask row t, or with none (null) the key.
template <class Kernel>
GDI_ROWS_INLINE void EachEight(std::uint32_t* d, const std::uint32_t* t, const std::uint32_t* p, int n,
                               std::uint32_t key, Kernel kernel) {
  if (t) EachEightOf<false>(d, t, p, n, key, kernel);
  else EachEightOf<true>(d, t, p, n, key, kernel);
}
