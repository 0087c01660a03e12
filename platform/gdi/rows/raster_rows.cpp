// The raster loops of raster_loops.h, built for each vector set, and the
// references beside them.
#include "platform/gdi/rows/raster_rows.h"

#include <cstring>
#include <type_traits>

#include "platform/gdi/rows/intrinsics.h"
#include "platform/gdi/rows/vector_set.h"

namespace gdi::rows {
namespace {

// Pixels are compared under this mask when packed to bits, so their top bytes don't count. The
// colour they are compared with is not masked and must have a clear top byte to match.
constexpr u32 kRgbMask = 0x00FFFFFF;

// One set's entry points.
struct RowLoops {
  // The first two entries return a row function for a kind, so the choice is made once and not for
  // each row; the others do the work directly.
  RowFn<u32> (*colour_row)(RowKind);
  RowFn<u8> (*mono_row)(RowKind);
  void (*reverse_copy)(u32* d, const u32* s, int n, RowRun run);
  void (*expand_bits)(const u8* bits, int n, u32 one, u32 zero, u32* out, RowRun run);
  void (*and_bits)(u32* d, const u8* bits, int n, u32 one, u32 zero, RowRun run);
  void (*or_bits)(u32* d, const u8* bits, int n, u32 one, u32 zero, RowRun run);
  void (*pack_equals)(const u32* in, int n, u32 one, int offset, u8* out, RowRun run);
};

// p moved by `bytes`.
template <class T>
T* Step(T* p, std::ptrdiff_t bytes) {
  using Byte = std::conditional_t<std::is_const_v<T>, const u8, u8>;
  // Steps are in bytes, not elements, so a negative one walks up the image. For words, a step
  // should be a multiple of four to keep the pointer aligned.
  return reinterpret_cast<T*>(reinterpret_cast<Byte*>(p) + bytes);
}

// The leftmost pixel is the top bit of its byte: x = 10 reads byte 1, shifted down by 5, which is
// the bit 0x20.
bool Bit(const u8* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

// Eight words of all ones or zeros for each byte value, in bit order 7..0.
struct ByteMasks {
  // Each entry is exactly one 32-byte vector, 8 KiB in all. Entry 0xA0 holds ones in words 0 and 2
  // and zeros in the rest.
  alignas(32) u32 words[256][8];
  constexpr ByteMasks() : words() {
    for (int b = 0; b < 256; ++b)
      for (int k = 0; k < 8; ++k) words[b][k] = (b >> (7 - k)) & 1 ? ~u32(0) : 0;
  }
};
constexpr ByteMasks kByteMasks;

// A copy moves whole words in every set.
template <class T>
void CopyRow(T* d, const T* s, int n, const RowArgs<T>&, RowRun run) {
  // memmove lets a row overlap its own source. Rows are still taken in run order, so for a block
  // moved over itself vertically the caller must choose the starting row and the sign of the steps
  // so that no source row is overwritten before it is read. s is stepped without a null check: a
  // copy needs a source.
  for (int r = 0; r < run.count; ++r, d = Step(d, run.d_step), s = Step(s, run.s_step))
    std::memmove(d, s, sizeof(T) * std::size_t(n));
}

// ---- the references: a word or a pixel at a time ----

template <class T>
void ReferenceRow(T* d, const T* s, int n, const RowArgs<T>& a, RowRun run) {
  // Each source bit picks a pair: and0 and xor0 where it is 0, and1 and xor1 where it is 1; the
  // result is (d & and) ^ xor. With both ands all ones, xor0 zero and xor1 all ones, this is d ^
  // s.
  const RopKernel<T> k = a.kernel;
  for (int r = 0; r < run.count; ++r, d = Step(d, run.d_step), s = s ? Step(s, run.s_step) : s) {
    for (int i = 0; i < n; ++i) {
      // With no source, sv is 0 and only and0 and xor0 count. The cast brings ~sv back to T, since
      // a byte is widened to int first.
      const T sv = s ? s[i] : T(0), ns = T(~sv);
      d[i] = T((d[i] & ((ns & k.and0) | (sv & k.and1))) ^ ((ns & k.xor0) | (sv & k.xor1)));
    }
  }
}

// op(d[i], colour word of bit i) for each row of the run.
template <class Op>
void ReferenceBits(u32* d, const u8* bits, int n, u32 one, u32 zero, RowRun run, Op op) {
  // Each row starts again at the top bit of its first byte, wherever the row before it ended.
  for (int r = 0; r < run.count; ++r, d = Step(d, run.d_step), bits = Step(bits, run.s_step))
    for (int i = 0; i < n; ++i) d[i] = op(d[i], Bit(bits, i) ? one : zero);
}

// The loops use the helpers above by name, CopyRow and kByteMasks among them, so this has to stay
// below them.
#define GDI_ROWS_LOOPS "platform/gdi/rows/raster_loops.h"
#include "platform/gdi/rows/each_set.h"
#undef GDI_ROWS_LOOPS

constexpr const RowLoops* kSets[] = GDI_ROWS_TABLES(kLoops);
const RowLoops& Loops() { return *kSets[int(VectorSetInUse())]; }

} // namespace

RowFn<u32> ColourRow(RowKind kind) { return Loops().colour_row(kind); }
RowFn<u8> MonoRow(RowKind kind) { return Loops().mono_row(kind); }
// One function stands for every kind, because the kernel alone tells it the operation. Its caller
// must fill a.kernel even for kinds whose own loop ignores it.
RowFn<u32> ReferenceColourRow() { return ReferenceRow<u32>; }
RowFn<u8> ReferenceMonoRow() { return ReferenceRow<u8>; }

// s points at the source word for d[0], and reading runs down from there: n = 3 takes s[0], s[-1]
// and s[-2].
void ReverseCopy(u32* d, const u32* s, int n, RowRun run) { Loops().reverse_copy(d, s, n, run); }
// Although out comes last, it is the destination: d_step moves it and s_step moves bits.
void ExpandBits(const u8* bits, int n, u32 one, u32 zero, u32* out, RowRun run) {
  Loops().expand_bits(bits, n, one, zero, out, run);
}
void AndBits(u32* d, const u8* bits, int n, u32 one, u32 zero, RowRun run) {
  Loops().and_bits(d, bits, n, one, zero, run);
}
void OrBits(u32* d, const u8* bits, int n, u32 one, u32 zero, RowRun run) {
  Loops().or_bits(d, bits, n, one, zero, run);
}
// offset is the bit of out[0] where the first pixel goes, 0 to 7: the vector loops clear out[0]
// and the last byte touched before setting bits.
void PackEquals(const u32* in, int n, u32 one, int offset, u8* out, RowRun run) {
  Loops().pack_equals(in, n, one, offset, out, run);
}

void ReferenceReverseCopy(u32* d, const u32* s, int n, RowRun run) {
  for (int r = 0; r < run.count; ++r, d = Step(d, run.d_step), s = Step(s, run.s_step))
    for (int i = 0; i < n; ++i) d[i] = s[-i];
}
void ReferenceExpandBits(const u8* bits, int n, u32 one, u32 zero, u32* out, RowRun run) {
  ReferenceBits(out, bits, n, one, zero, run, [](u32, u32 w) { return w; });
}
void ReferenceAndBits(u32* d, const u8* bits, int n, u32 one, u32 zero, RowRun run) {
  ReferenceBits(d, bits, n, one, zero, run, [](u32 a, u32 w) { return a & w; });
}
void ReferenceOrBits(u32* d, const u8* bits, int n, u32 one, u32 zero, RowRun run) {
  ReferenceBits(d, bits, n, one, zero, run, [](u32 a, u32 w) { return a | w; });
}
void ReferencePackEquals(const u32* in, int n, u32 one, int offset, u8* out, RowRun run) {
  for (int r = 0; r < run.count; ++r, out = Step(out, run.d_step), in = Step(in, run.s_step)) {
    // Without this, an empty row at offset 3 would still clear one byte, as (2 >> 3) - 0 + 1 is 1.
    if (n <= 0) continue;
    // The bytes the row touches hold nothing but its bits.
    std::memset(out + (offset >> 3), 0, std::size_t(((offset + n - 1) >> 3) - (offset >> 3) + 1));
    // At offset 5, six pixels fill bits 5 to 10, so two bytes are cleared; pixel 4 lands in bit 9,
    // which is 0x40 of byte 1. The bits of those bytes outside the row are left at 0, not
    // preserved.
    for (int i = 0; i < n; ++i)
      if ((in[i] & kRgbMask) == one) out[(offset + i) >> 3] |= u8(0x80 >> ((offset + i) & 7));
  }
}

} // namespace gdi::rows
