#include "platform/gdi/blit_rows.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "platform/gdi/objects.h"

// The loops of row_loops.h are built for each instruction set the machine
// may have: AVX-512, AVX2, and the default (32-byte vectors in 128-bit
// halves). With GCC on x86 each set's copy sits in a namespace of its own
// under that set's target, so no vector passes between code built for two
// sets (hence -Wno-psabi for the default one). Clang builds the default set
// only. (GCC's C++ front end reads the file before it applies a target
// pragma, so the pragma defines no macros here: each set names itself.)
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__clang__)
#define GDI_WIDE_SETS 1
#endif

namespace gdi::rows {
namespace {

// One set's entry points.
struct RowLoops {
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
  return reinterpret_cast<T*>(reinterpret_cast<Byte*>(p) + bytes);
}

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

// A copy moves whole words in every set.
template <class T>
void CopyRow(T* d, const T* s, int n, const RowArgs<T>&, RowRun run) {
  for (int r = 0; r < run.count; ++r, d = Step(d, run.d_step), s = Step(s, run.s_step))
    std::memmove(d, s, sizeof(T) * std::size_t(n));
}

// The general evaluation one word at a time, with no vectors: the reference.
template <class T>
void ReferenceRow(T* d, const T* s, int n, const RowArgs<T>& a, RowRun run) {
  const RopKernel<T> k = a.kernel;
  for (int r = 0; r < run.count; ++r, d = Step(d, run.d_step), s = s ? Step(s, run.s_step) : s) {
    for (int i = 0; i < n; ++i) {
      const T sv = s ? s[i] : T(0), ns = T(~sv);
      d[i] = T((d[i] & ((ns & k.and0) | (sv & k.and1))) ^ ((ns & k.xor0) | (sv & k.xor1)));
    }
  }
}

namespace portable {
#include "platform/gdi/row_loops.h"
} // namespace portable

#ifdef GDI_WIDE_SETS
#pragma GCC push_options
#pragma GCC target("avx2")
namespace avx2 {
#define GDI_ROWS_AVX2 1
#include "platform/gdi/row_loops.h"
#undef GDI_ROWS_AVX2
} // namespace avx2
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512bw,avx512vl,avx512dq")
namespace avx512 {
#define GDI_ROWS_AVX512 1
#include "platform/gdi/row_loops.h"
#undef GDI_ROWS_AVX512
} // namespace avx512
#pragma GCC pop_options
#endif

const RowLoops& LoopsFor(RowVectors vectors) {
#ifdef GDI_WIDE_SETS
  switch (vectors) {
  case RowVectors::kAvx512: return avx512::kLoops;
  case RowVectors::kAvx2: return avx2::kLoops;
  case RowVectors::kPortable: break;
  }
#endif
  (void)vectors;
  return portable::kLoops;
}

// Asked for by every row: the set is looked up once, not at each call.
const RowLoops* chosen = nullptr;
const RowLoops& Loops() {
  if (!chosen) chosen = &LoopsFor(WidestRowVectors());
  return *chosen;
}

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

RowFn<u32> ColourRow(RowKind kind) { return Loops().colour_row(kind); }
RowFn<u8> MonoRow(RowKind kind) { return Loops().mono_row(kind); }
RowFn<u32> ReferenceColourRow() { return ReferenceRow<u32>; }
RowFn<u8> ReferenceMonoRow() { return ReferenceRow<u8>; }

void ReverseCopy(u32* d, const u32* s, int n, RowRun run) { Loops().reverse_copy(d, s, n, run); }
void ExpandBits(const u8* bits, int n, u32 one, u32 zero, u32* out, RowRun run) {
  Loops().expand_bits(bits, n, one, zero, out, run);
}
void AndBits(u32* d, const u8* bits, int n, u32 one, u32 zero, RowRun run) {
  Loops().and_bits(d, bits, n, one, zero, run);
}
void OrBits(u32* d, const u8* bits, int n, u32 one, u32 zero, RowRun run) {
  Loops().or_bits(d, bits, n, one, zero, run);
}
void PackEquals(const u32* in, int n, u32 one, int offset, u8* out, RowRun run) {
  Loops().pack_equals(in, n, one, offset, out, run);
}

} // namespace gdi::rows

namespace gdi {

RowVectors WidestRowVectors() {
#ifdef GDI_WIDE_SETS
  static const RowVectors widest = [] {
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512dq"))
      return RowVectors::kAvx512;
    return __builtin_cpu_supports("avx2") ? RowVectors::kAvx2 : RowVectors::kPortable;
  }();
  return widest;
#else
  return RowVectors::kPortable;
#endif
}

void UseRowVectors(RowVectors widest) { rows::chosen = &rows::LoopsFor(std::min(widest, WidestRowVectors())); }

} // namespace gdi
