// Ternary raster operations: the destination becomes a bitwise function of
// pattern (P, the selected brush), source (S) and destination (D). The code's
// third byte is that function's truth table, bit (p << 2 | s << 1 | d).
//
// Row kernels work on any unsigned word: 32-bit colour pixels, or bytes of
// eight monochrome pixels, so one dispatch per call serves both formats.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"

namespace gdi {

constexpr unsigned RopIndex(DWORD rop) { return (rop >> 16) & 0xFF; }
constexpr bool RopUsesSource(unsigned index) { return ((index >> 2) ^ index) & 0x33; }
constexpr bool RopUsesPattern(unsigned index) { return ((index >> 4) ^ index) & 0x0F; }

// Tests turn the fast paths off to prove them against the general evaluation.
void UseFastRops(bool on);
bool FastRopsOn();

// Any operation on one bit of D is D AND a XOR x; for a fixed pattern word the
// pair depends only on the source bit, so a row costs a few logic ops a word.
template <class T>
struct RopKernel {
  T and0, xor0; // where the source bit is 0
  T and1, xor1; // where it is 1
};

template <class T>
RopKernel<T> MakeKernel(unsigned index, T pattern, T value_mask) {
  auto f = [index](int p, int s, int d) -> T { return (index >> (p << 2 | s << 1 | d)) & 1 ? T(~T(0)) : T(0); };
  const T np = T(~pattern);
  RopKernel<T> k;
  k.xor0 = T(((np & f(0, 0, 0)) | (pattern & f(1, 0, 0))) & value_mask);
  k.and0 = T((np & (f(0, 0, 0) ^ f(0, 0, 1))) | (pattern & (f(1, 0, 0) ^ f(1, 0, 1))));
  k.xor1 = T(((np & f(0, 1, 0)) | (pattern & f(1, 1, 0))) & value_mask);
  k.and1 = T((np & (f(0, 1, 0) ^ f(0, 1, 1))) | (pattern & (f(1, 1, 0) ^ f(1, 1, 1))));
  return k;
}

// The value one operation gives for single bits: the reference the kernels are tested against.
constexpr bool RopBit(unsigned index, bool p, bool s, bool d) { return (index >> (p << 2 | s << 1 | d)) & 1; }

} // namespace gdi
