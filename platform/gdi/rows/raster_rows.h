// Row loops of the block transfers: raster operations over words of colour
// pixels or bytes of eight monochrome pixels, and the conversions between the
// two formats. platform/gdi's blit.cpp picks one loop a call.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gdi::rows {

using u32 = std::uint32_t;
using u8 = std::uint8_t;

// Any operation on one bit of D is D AND a XOR x; for a fixed pattern word the
// pair depends only on the source bit, so a row costs a few logic ops a word
// (gdi::MakeKernel makes one from an operation's code).
template <class T>
struct RopKernel {
  T and0, xor0; // where the source bit is 0
  T and1, xor1; // where it is 1
};

template <class T>
struct RowArgs {
  RopKernel<T> kernel;
  T pattern;
  T mask; // the bits a value may hold: 0x00FFFFFF for colour, 0xFF for monochrome
};
// Every loop runs over `count` rows of a transfer at once, the destination's
// each d_step bytes after the one before, the source's s_step: one call a
// transfer where the rows of both are evenly spaced, one a row elsewhere.
struct RowRun {
  int count = 1;
  std::ptrdiff_t d_step = 0, s_step = 0;
};
// d[i] = op(pattern, s[i], d[i]) for i < n; s is null for operations without a source.
template <class T>
using RowFn = void (*)(T* d, const T* s, int n, const RowArgs<T>& a, RowRun run);

// The raster operations with a loop of their own; every other takes the general one.
enum class RowKind { kGeneral, kCopy, kAnd, kPaint, kXor, kAndNot, kNotCopy, kInvert, kPatCopy };

RowFn<u32> ColourRow(RowKind kind);
RowFn<u8> MonoRow(RowKind kind);
// The general evaluation a word at a time: the reference the loops are tested against.
RowFn<u32> ReferenceColourRow();
RowFn<u8> ReferenceMonoRow();

// d[i] = s[-i]: a mirrored row.
void ReverseCopy(u32* d, const u32* s, int n, RowRun run = {});

// Bit i of a monochrome row (bit 7 of bits[0] is bit 0) as a colour word:
// `one` where it is set, else `zero`. Expand stores the words; And and Or
// combine them into d.
// (`bits` is the source of a run: it moves by s_step.)
void ExpandBits(const u8* bits, int n, u32 one, u32 zero, u32* out, RowRun run = {});
void AndBits(u32* d, const u8* bits, int n, u32 one, u32 zero, RowRun run = {});
void OrBits(u32* d, const u8* bits, int n, u32 one, u32 zero, RowRun run = {});

// The same a word or a pixel at a time, with no vectors: the references.
void ReferenceReverseCopy(u32* d, const u32* s, int n, RowRun run = {});
void ReferenceExpandBits(const u8* bits, int n, u32 one, u32 zero, u32* out, RowRun run = {});
void ReferenceAndBits(u32* d, const u8* bits, int n, u32 one, u32 zero, RowRun run = {});
void ReferenceOrBits(u32* d, const u8* bits, int n, u32 one, u32 zero, RowRun run = {});

// Colour words packed into bits from bit `offset` of out[0] on: 1 where a
// word equals `one` under the colour mask. The bytes written hold nothing else.
// (`in` is the source of a run, `out` its destination.)
void PackEquals(const u32* in, int n, u32 one, int offset, u8* out, RowRun run = {});
void ReferencePackEquals(const u32* in, int n, u32 one, int offset, u8* out, RowRun run = {});

} // namespace gdi::rows
