// Ternary raster operations: the destination becomes a bitwise function of
// pattern (P, the selected brush), source (S) and destination (D). The code's
// third byte is that function's truth table, bit (p << 2 | s << 1 | d).
//
// Row kernels work on any unsigned word: 32-bit colour pixels, or bytes of
// eight monochrome pixels, so one dispatch per call serves both formats.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/gdi/rows/raster_rows.h"

namespace gdi {

constexpr unsigned RopIndex(DWORD rop) { return (rop >> 16) & 0xFF; }
constexpr bool RopUsesSource(unsigned index) { return ((index >> 2) ^ index) & 0x33; }
constexpr bool RopUsesPattern(unsigned index) { return ((index >> 4) ^ index) & 0x0F; }

// One row of the operation table (rop_table.cpp), indexed by the code's third byte.
struct RopEntry {
  std::uint8_t and_bits; // bit (p << 1 | s): the result follows D
  std::uint8_t xor_bits; // bit (p << 1 | s): the result where D is 0
  const char* formula;   // reverse Polish over P, S, D; n not, a and, o or, x xor
};
extern const RopEntry kRopTable[256];

// Tests turn the fast paths off to prove them against the general evaluation.
void UseFastRops(bool on);
bool FastRopsOn();

using rows::RopKernel;

template <class T>
RopKernel<T> MakeKernel(unsigned index, T pattern, T value_mask) {
  const RopEntry& e = kRopTable[index & 0xFF];
  auto all = [](unsigned bits, int p, int s) -> T { return (bits >> (p << 1 | s)) & 1 ? T(~T(0)) : T(0); };
  const T np = T(~pattern);
  RopKernel<T> k;
  k.and0 = T((np & all(e.and_bits, 0, 0)) | (pattern & all(e.and_bits, 1, 0)));
  k.xor0 = T(((np & all(e.xor_bits, 0, 0)) | (pattern & all(e.xor_bits, 1, 0))) & value_mask);
  k.and1 = T((np & all(e.and_bits, 0, 1)) | (pattern & all(e.and_bits, 1, 1)));
  k.xor1 = T(((np & all(e.xor_bits, 0, 1)) | (pattern & all(e.xor_bits, 1, 1))) & value_mask);
  return k;
}

// The value one operation gives for single bits: the reference the kernels are tested against.
constexpr bool RopBit(unsigned index, bool p, bool s, bool d) { return (index >> (p << 2 | s << 1 | d)) & 1; }

} // namespace gdi
