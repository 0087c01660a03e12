// Row loops over 0x00RRGGBB words, eight at a time. Internal to draw/.
#pragma once

#include <cstdint>
#include <cstring>

// Vectors pass between the helpers below and the kernels' lambdas; all of
// them are inlined into the one cloned row function that uses them, so no
// call between code of two vector widths is ever made (hence -Wno-psabi).
#define LN_INLINE __attribute__((always_inline)) inline
// The same for lambdas that take or give vectors: one not inlined would be
// built for the default width and called from the wider clone.
#define LN_INLINE_LAMBDA __attribute__((always_inline))

namespace DrawEffect::detail {

using Word = std::uint32_t;
using Words8 = Word __attribute__((vector_size(32)));
using Ints8 = std::int32_t __attribute__((vector_size(32)));

constexpr Word kRgb = 0xFFFFFFu;

// Unaligned loads and stores.
LN_INLINE Words8 Load8(const Word* p) {
  Words8 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
LN_INLINE void Store8(Word* p, Words8 v) { std::memcpy(p, &v, sizeof v); }
LN_INLINE Words8 Splat(Word w) { return Words8{} + w; }
// All ones where the condition holds.
LN_INLINE Words8 Where(Ints8 condition) { return (Words8)condition; }

// Each row function is built twice on x86, so that machines with 256-bit
// vectors use them and others run the same code in two 128-bit halves.
// Clang (the fuzzing build) refuses a call that passes vectors from the wide
// clone to a helper built for the default width, even one always inlined:
// there every row function is built once, for the default width.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__clang__)
#define LN_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define LN_VECTOR_CLONES
#endif

// Bit i of bits[i / 64] set where (p[i] & kRgb) == c, for i < n; the
// ceil(n / 64) words are written whole, bits from n on clear.
void EqualBits(const Word* p, int n, Word c, std::uint64_t* bits);

// out[i] = all ones where (p[i] & kRgb) == c.
inline void MarkEqualRow(const Word* p, int n, Word c, Word* out) {
  const Words8 key = Splat(c), rgb = Splat(kRgb);
  int i = 0;
  for (; i + 8 <= n; i += 8) Store8(out + i, Where((Load8(p + i) & rgb) == key));
  for (; i < n; ++i) out[i] = (p[i] & kRgb) == c ? ~Word(0) : 0;
}

} // namespace DrawEffect::detail
