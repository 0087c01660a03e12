// Block transfers: BitBlt, StretchBlt, PatBlt and FillRect share one path.
// Each call clips, picks a row function for its operation once, and then
// runs rows: the source row is first brought into the destination's terms
// (colour words, or monochrome bytes aligned with the destination's bits).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdi/objects.h"
#include "platform/gdi/rop.h"
#include "platform/gdi/stretch_rule.h"

namespace gdi {
namespace {

using u32 = std::uint32_t;
using u8 = std::uint8_t;

template <class T>
struct RowArgs {
  RopKernel<T> kernel;
  T pattern;
  T mask; // the bits a value may hold: 0x00FFFFFF for colour, 0xFF for monochrome
};
template <class T>
using RowFn = void (*)(T* d, const T* s, int n, const RowArgs<T>& a);

// Row loops. GCC's default -O2 vectoriser leaves loops of unknown trip
// count alone, so the main loop works on four 16-byte vectors at a time (the
// same operation written once, for words and vectors alike) and a scalar
// loop takes the tail.
#if defined(__GNUC__) && !defined(__clang__)
template <class T>
struct VecOf;
template <>
struct VecOf<u32> {
  typedef u32 type __attribute__((vector_size(16)));
};
template <>
struct VecOf<u8> {
  typedef u8 type __attribute__((vector_size(16)));
};
template <class T>
using Vec = typename VecOf<T>::type;
template <class T>
constexpr int kLanes = 16 / int(sizeof(T));

template <class T, class Op>
inline void ForEachWithSource(T* __restrict d, const T* __restrict s, int n, Op op) {
  using V = Vec<T>;
  constexpr int L = kLanes<T>;
  int i = 0;
  for (; i + 4 * L <= n; i += 4 * L) {
    V d0, d1, d2, d3, s0, s1, s2, s3;
    std::memcpy(&d0, d + i, 16), std::memcpy(&d1, d + i + L, 16);
    std::memcpy(&d2, d + i + 2 * L, 16), std::memcpy(&d3, d + i + 3 * L, 16);
    std::memcpy(&s0, s + i, 16), std::memcpy(&s1, s + i + L, 16);
    std::memcpy(&s2, s + i + 2 * L, 16), std::memcpy(&s3, s + i + 3 * L, 16);
    d0 = op(d0, s0), d1 = op(d1, s1), d2 = op(d2, s2), d3 = op(d3, s3);
    std::memcpy(d + i, &d0, 16), std::memcpy(d + i + L, &d1, 16);
    std::memcpy(d + i + 2 * L, &d2, 16), std::memcpy(d + i + 3 * L, &d3, 16);
  }
  for (; i < n; ++i) d[i] = T(op(d[i], s[i]));
}

template <class T, class Op>
inline void ForEach(T* __restrict d, int n, Op op) {
  using V = Vec<T>;
  constexpr int L = kLanes<T>;
  int i = 0;
  for (; i + 4 * L <= n; i += 4 * L) {
    V d0, d1, d2, d3;
    std::memcpy(&d0, d + i, 16), std::memcpy(&d1, d + i + L, 16);
    std::memcpy(&d2, d + i + 2 * L, 16), std::memcpy(&d3, d + i + 3 * L, 16);
    d0 = op(d0), d1 = op(d1), d2 = op(d2), d3 = op(d3);
    std::memcpy(d + i, &d0, 16), std::memcpy(d + i + L, &d1, 16);
    std::memcpy(d + i + 2 * L, &d2, 16), std::memcpy(d + i + 3 * L, &d3, 16);
  }
  for (; i < n; ++i) d[i] = T(op(d[i]));
}
#else
template <class T, class Op>
inline void ForEachWithSource(T* __restrict d, const T* __restrict s, int n, Op op) {
  constexpr int kChunk = 64 / int(sizeof(T));
  int i = 0;
  for (; i + kChunk <= n; i += kChunk)
    for (int k = 0; k < kChunk; ++k) d[i + k] = T(op(d[i + k], s[i + k]));
  for (; i < n; ++i) d[i] = T(op(d[i], s[i]));
}

template <class T, class Op>
inline void ForEach(T* __restrict d, int n, Op op) {
  constexpr int kChunk = 64 / int(sizeof(T));
  int i = 0;
  for (; i + kChunk <= n; i += kChunk)
    for (int k = 0; k < kChunk; ++k) d[i + k] = T(op(d[i + k]));
  for (; i < n; ++i) d[i] = T(op(d[i]));
}
#endif

// The general case, for every one of the 256 operations.
template <class T>
void GenericRow(T* d, const T* s, int n, const RowArgs<T>& a) {
  const RopKernel<T> k = a.kernel;
  if (!s) {
    ForEach(d, n, [k](auto dv) { return (dv & k.and0) ^ k.xor0; });
    return;
  }
  ForEachWithSource(d, s, n, [k](auto dv, auto sv) {
    const auto ns = ~sv;
    return (dv & ((ns & k.and0) | (sv & k.and1))) ^ ((ns & k.xor0) | (sv & k.xor1));
  });
}

template <class T>
void CopyRow(T* d, const T* s, int n, const RowArgs<T>&) {
  std::memmove(d, s, sizeof(T) * std::size_t(n));
}
template <class T>
void AndRow(T* d, const T* s, int n, const RowArgs<T>&) {
  ForEachWithSource(d, s, n, [](auto dv, auto sv) { return dv & sv; });
}
template <class T>
void PaintRow(T* d, const T* s, int n, const RowArgs<T>&) {
  ForEachWithSource(d, s, n, [](auto dv, auto sv) { return dv | sv; });
}
template <class T>
void AndNotRow(T* d, const T* s, int n, const RowArgs<T>&) {
  ForEachWithSource(d, s, n, [](auto dv, auto sv) { return dv & ~sv; });
}
template <class T>
void NotCopyRow(T* d, const T* s, int n, const RowArgs<T>& a) {
  const T m = a.mask;
  ForEachWithSource(d, s, n, [m](auto, auto sv) { return ~sv & m; });
}
template <class T>
void InvertRow(T* d, const T*, int n, const RowArgs<T>& a) {
  const T m = a.mask;
  ForEach(d, n, [m](auto dv) { return ~dv & m; });
}
template <class T>
void PatCopyRow(T* d, const T*, int n, const RowArgs<T>& a) {
  const T p = a.pattern;
  ForEach(d, n, [p](auto dv) { return (dv & T(0)) | p; });
}

bool fast_rops = true;

template <class T>
RowFn<T> RowFor(unsigned index) {
  if (!fast_rops) return GenericRow<T>;
  switch (index) {
  case RopIndex(SRCCOPY): return CopyRow<T>;
  case RopIndex(SRCAND): return AndRow<T>;
  case RopIndex(SRCPAINT): return PaintRow<T>;
  case RopIndex(DSTANDNOTSRC): return AndNotRow<T>;
  case RopIndex(NOTSRCCOPY): return NotCopyRow<T>;
  case RopIndex(DSTINVERT): return InvertRow<T>;
  case RopIndex(PATCOPY): return PatCopyRow<T>;
  default: return GenericRow<T>;
  }
}

// ---- bringing source pixels into the destination's terms ----

u32 Get24(const u8* row, int x) { return u32(row[x * 3]) | u32(row[x * 3 + 1]) << 8 | u32(row[x * 3 + 2]) << 16; }

void Unpack24(const u8* row, int x0, int n, u32* out) {
  for (int i = 0; i < n; ++i) out[i] = Get24(row, x0 + i);
}
void Pack24(const u32* in, int n, u8* row, int x0) {
  u8* p = row + x0 * 3;
  for (int i = 0; i < n; ++i) {
    p[i * 3] = u8(in[i]);
    p[i * 3 + 1] = u8(in[i] >> 8);
    p[i * 3 + 2] = u8(in[i] >> 16);
  }
}

// d[i] = s[-i]: a mirrored row.
#if defined(__GNUC__) && !defined(__clang__)
void ReverseCopy(u32* __restrict d, const u32* __restrict s, int n) {
  using V4 = u32 __attribute__((vector_size(16)));
  const V4 reversed = {3, 2, 1, 0};
  int i = 0;
  // Four independent vectors an iteration keep loads and stores in flight.
  for (; i + 16 <= n; i += 16) {
    V4 a, b, c, e;
    std::memcpy(&a, s - i - 3, sizeof a);
    std::memcpy(&b, s - i - 7, sizeof b);
    std::memcpy(&c, s - i - 11, sizeof c);
    std::memcpy(&e, s - i - 15, sizeof e);
    a = __builtin_shuffle(a, reversed);
    b = __builtin_shuffle(b, reversed);
    c = __builtin_shuffle(c, reversed);
    e = __builtin_shuffle(e, reversed);
    std::memcpy(d + i, &a, sizeof a);
    std::memcpy(d + i + 4, &b, sizeof b);
    std::memcpy(d + i + 8, &c, sizeof c);
    std::memcpy(d + i + 12, &e, sizeof e);
  }
  for (; i < n; ++i) d[i] = s[-i];
}
#else
void ReverseCopy(u32* __restrict d, const u32* __restrict s, int n) {
  int i = 0;
  for (; i + 16 <= n; i += 16)
    for (int k = 0; k < 16; ++k) d[i + k] = s[-(i + k)];
  for (; i < n; ++i) d[i] = s[-i];
}
#endif

bool Bit(const u8* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

// Eight words of all ones or zeros for each byte value, in bit order 7..0.
struct ByteMasks {
  u32 words[256][8];
  constexpr ByteMasks() : words() {
    for (int b = 0; b < 256; ++b)
      for (int k = 0; k < 8; ++k) words[b][k] = (b >> (7 - k)) & 1 ? ~u32(0) : 0;
  }
};
[[maybe_unused]] constexpr ByteMasks kByteMasks; // unused where no template needs it

// d[i] = op(d[i], w) with w the colour word of bit i (bit 7 of bits[0] is
// word 0): `one` where the bit is set, else `zero`. A byte (eight words) a
// step.
template <bool kReadsDest = true, class Op>
void CombineBits(u32* __restrict d, const u8* bits, int n, u32 one, u32 zero, Op op) {
  const u32 diff = one ^ zero;
  int i = 0;
#if defined(__GNUC__) && !defined(__clang__)
  using V4 = u32 __attribute__((vector_size(16)));
  const V4 zeros = V4{} + zero, diffs = V4{} + diff;
  for (; i + 8 <= n; i += 8) {
    V4 lo, hi, d0{}, d1{};
    std::memcpy(&lo, kByteMasks.words[bits[i >> 3]], sizeof lo);
    std::memcpy(&hi, kByteMasks.words[bits[i >> 3]] + 4, sizeof hi);
    if constexpr (kReadsDest) {
      std::memcpy(&d0, d + i, sizeof d0);
      std::memcpy(&d1, d + i + 4, sizeof d1);
    }
    d0 = op(d0, zeros ^ (diffs & lo)), d1 = op(d1, zeros ^ (diffs & hi));
    std::memcpy(d + i, &d0, sizeof d0);
    std::memcpy(d + i + 4, &d1, sizeof d1);
  }
#endif
  for (; i < n; ++i) d[i] = op(d[i], zero ^ (diff & -u32(Bit(bits, i))));
}

// Monochrome bits to colour words.
void ExpandBits(const u8* bits, int n, u32 one, u32 zero, u32* out) {
  CombineBits<false>(out, bits, n, one, zero, [](auto, auto w) { return w; });
}

// Sixteen colour words to sixteen bits, first word in the top bit of o[0]:
// 1 where the word equals `one` under the colour mask.
#if defined(__GNUC__) && !defined(__clang__) && defined(__SSE2__)
using V4 = int __attribute__((vector_size(16)));
inline void Pack16(const u32* p, u32 one, u8* o) {
  const V4 key = {int(one), int(one), int(one), int(one)};
  const V4 rgb = {int(kRgbMask), int(kRgbMask), int(kRgbMask), int(kRgbMask)};
  const V4 reversed = {3, 2, 1, 0}; // so that the first pixel lands in the high bit
  auto load = [&](int at) {
    V4 v;
    std::memcpy(&v, p + at, sizeof v);
    return __builtin_shuffle((v & rgb) == key, reversed);
  };
  const V4 a = load(0), b = load(4), c = load(8), d = load(12);
  const auto bytes = __builtin_ia32_packsswb128(__builtin_ia32_packssdw128(b, a), __builtin_ia32_packssdw128(d, c));
  const unsigned bits = unsigned(__builtin_ia32_pmovmskb128(bytes));
  o[0] = u8(bits);
  o[1] = u8(bits >> 8);
}
#else
inline void Pack16(const u32* p, u32 one, u8* o) {
  // Bytes of 0 or 1, gathered eight at a time into one byte by a multiply.
  u8 eq[16];
  for (int k = 0; k < 16; ++k) eq[k] = (p[k] & kRgbMask) == one ? 1 : 0;
  std::uint64_t lo, hi;
  std::memcpy(&lo, eq, 8);
  std::memcpy(&hi, eq + 8, 8);
  o[0] = u8((lo * 0x8040201008040201ull) >> 56);
  o[1] = u8((hi * 0x8040201008040201ull) >> 56);
}
#endif

// Colour words packed into bits from bit `offset` of out[0]: 1 where a word
// equals `one` under the colour mask.
void PackEquals(const u32* in, int n, u32 one, int offset, u8* out) {
  const std::size_t bytes = std::size_t(offset + n + 7) >> 3;
  std::memset(out, 0, bytes);
  int i = 0;
  // The head, up to the first whole byte.
  for (; i < n && (offset + i) & 7; ++i)
    if ((in[i] & kRgbMask) == one) out[(offset + i) >> 3] |= u8(0x80 >> ((offset + i) & 7));
  u8* o = out + ((offset + i) >> 3);
  for (; i + 16 <= n; i += 16, o += 2) Pack16(in + i, one, o);
  for (; i < n; ++i)
    if ((in[i] & kRgbMask) == one) out[(offset + i) >> 3] |= u8(0x80 >> ((offset + i) & 7));
}

// Monochrome source bits [x0, x0 + n) moved to start at bit `offset` of out[0].
void ShiftBits(const u8* row, int row_bytes, int x0, int n, int offset, u8* out) {
  const int bytes = (offset + n + 7) >> 3;
  const int first_bit = x0 - offset; // source bit that lands on out bit 0; may be negative
  const int shift = ((first_bit % 8) + 8) % 8;
  const int base = (first_bit - shift) / 8;
  auto at = [&](int i) -> unsigned { return i >= 0 && i < row_bytes ? row[i] : 0u; };
  // Whole bytes inside the row need no bounds test: a copy when aligned.
  int b = 0;
  for (; b < bytes && base + b < 0; ++b)
    out[b] = u8(shift ? (at(base + b) << shift | at(base + b + 1) >> (8 - shift)) : at(base + b));
  const int inside = std::max(b, std::min(bytes, row_bytes - 1 - base)); // bytes b.. with base + b + 1 < row_bytes
  if (shift == 0) {
    if (inside > b) std::memcpy(out + b, row + base + b, std::size_t(inside - b));
  } else {
    for (int k = b; k < inside; ++k) out[k] = u8(row[base + k] << shift | row[base + k + 1] >> (8 - shift));
  }
  for (b = inside; b < bytes; ++b) {
    const unsigned hi = at(base + b), lo = at(base + b + 1);
    out[b] = u8(shift ? (hi << shift | lo >> (8 - shift)) : hi);
  }
}

// ---- the plan of one transfer ----

// A source column for each destination column of the clipped span, and one
// source row for each destination row.
struct Mapping {
  int dest_x0 = 0, dest_y0 = 0, width = 0, height = 0;
  std::vector<int> columns, rows;
  bool forward = false; // columns run sx0, sx0 + 1, ... (unit scale, same direction)
  bool reverse = false; // columns run sx0, sx0 - 1, ...
};

// The destination positions [lo, hi) that both fit the destination (size `limit`)
// and read inside the source (size `src_limit`), with the source position of each.
void MapAxis(int origin, int extent, int src_origin, int src_extent, int limit, int src_limit, int* first,
             std::vector<int>* out) {
  out->clear();
  const long long ad = extent < 0 ? -(long long)extent : extent;
  const long long as = src_extent < 0 ? -(long long)src_extent : src_extent;
  // Destination positions covered: origin .. origin + extent - 1, or leftwards origin .. origin + extent + 1.
  long long lo = extent > 0 ? origin : (long long)origin + extent + 1;
  long long hi = extent > 0 ? (long long)origin + extent : (long long)origin + 1;
  lo = std::max<long long>(lo, 0);
  hi = std::min<long long>(hi, limit);
  *first = int(lo);
  if (ad == as) { // unit scale: s = s_lo + step * (c - lo), so the range inside the source is known at once
    const long long step = (extent > 0) == (src_extent > 0) ? 1 : -1;
    const long long s_lo = src_extent > 0 ? src_origin + (extent > 0 ? lo - origin : origin - lo)
                                          : src_origin - (extent > 0 ? lo - origin : origin - lo);
    long long from = lo, to = hi;
    if (step > 0) from = std::max(from, lo - s_lo), to = std::min(to, lo + src_limit - s_lo);
    else from = std::max(from, lo + s_lo - src_limit + 1), to = std::min(to, lo + s_lo + 1);
    if (from >= to) return;
    *first = int(from);
    out->resize(std::size_t(to - from));
    int* o = out->data();
    const long long s0 = s_lo + step * (from - lo);
    for (long long c = 0; c < to - from; ++c) o[c] = int(s0 + step * c);
    return;
  }
  for (long long c = lo; c < hi; ++c) {
    const long long k = extent > 0 ? c - origin : origin - c;
    const long long o = StretchSourceOffset(k, ad, as);
    const long long s = src_extent > 0 ? src_origin + o : src_origin - o;
    if (s < 0 || s >= src_limit) {
      if (out->empty()) {
        *first = int(c + 1); // still left of (or above) the source
        continue;
      }
      break; // the mapping is monotonic: nothing further is inside
    }
    out->push_back(int(s));
  }
}

bool PlanTransfer(const Bitmap& dest, int x, int y, int w, int h, const Bitmap* src, int sx, int sy, int sw, int sh,
                  Mapping* m) {
  if (w == 0 || h == 0 || sw == 0 || sh == 0) return false;
  if (!src) { // no source: the destination rectangle only, normalised
    long long x0 = w > 0 ? x : (long long)x + w + 1, y0 = h > 0 ? y : (long long)y + h + 1;
    long long x1 = x0 + std::abs((long long)w), y1 = y0 + std::abs((long long)h);
    x0 = std::max<long long>(x0, 0), y0 = std::max<long long>(y0, 0);
    x1 = std::min<long long>(x1, dest.width), y1 = std::min<long long>(y1, dest.height);
    if (x0 >= x1 || y0 >= y1) return false;
    m->dest_x0 = int(x0), m->dest_y0 = int(y0), m->width = int(x1 - x0), m->height = int(y1 - y0);
    return true;
  }
  MapAxis(x, w, sx, sw, dest.width, src->width, &m->dest_x0, &m->columns);
  MapAxis(y, h, sy, sh, dest.height, src->height, &m->dest_y0, &m->rows);
  m->width = int(m->columns.size());
  m->height = int(m->rows.size());
  if (m->width == 0 || m->height == 0) return false;
  const bool unit = std::abs((long long)w) == std::abs((long long)sw);
  m->forward = unit && ((w > 0) == (sw > 0));
  m->reverse = unit && !m->forward;
  return true;
}

// Scratch rows, reused by every transfer of the thread.
struct Scratch {
  std::vector<u32> source, dest, words;
  std::vector<u8> bits, aligned;
};
Scratch& ScratchRows() {
  thread_local Scratch scratch;
  return scratch;
}

// Monochrome source bits of one row, in destination order, as colour words
// (1 `one`, 0 `zero`). Unit-scale rows move whole bytes; only a stretch picks
// bit by bit.
void ExpandSourceRow(const Bitmap& b, const Mapping& m, int src_y, u32 one, u32 zero, Scratch& scratch, u32* out) {
  const u8* row = b.Row(src_y);
  const int n = m.width;
  const int* cols = m.columns.data();
  if (m.forward || m.reverse) {
    scratch.aligned.resize(std::size_t(n + 7) / 8 + 1);
    const int first = m.forward ? cols[0] : cols[0] - (n - 1); // leftmost source column
    ShiftBits(row, b.row_bytes, first, n, 0, scratch.aligned.data());
    if (m.forward) {
      ExpandBits(scratch.aligned.data(), n, one, zero, out);
    } else {
      scratch.words.resize(std::size_t(n));
      ExpandBits(scratch.aligned.data(), n, one, zero, scratch.words.data());
      ReverseCopy(out, scratch.words.data() + (n - 1), n);
    }
    return;
  }
  for (int i = 0; i < n; ++i) out[i] = Bit(row, cols[i]) ? one : zero;
}

// Source pixels of one row as colour words in the destination's terms.
const u32* ColourSourceRow(const Surface& d, const Surface& s, const Mapping& m, int src_y, Scratch& scratch) {
  u32* tmp = scratch.source.data();
  const Bitmap& b = *s.bitmap;
  const int n = m.width;
  const int* cols = m.columns.data();
  switch (b.bits_per_pixel) {
  case 32: {
    const u32* row = b.Row32(src_y);
    if (m.forward) return row + cols[0];
    if (m.reverse) {
      ReverseCopy(tmp, row + cols[0], n);
    } else {
      for (int i = 0; i < n; ++i) tmp[i] = row[cols[i]];
    }
    return tmp;
  }
  case 24: {
    const u8* row = b.Row(src_y);
    for (int i = 0; i < n; ++i) tmp[i] = Get24(row, cols[i]);
    return tmp;
  }
  default: // monochrome: 1 takes the destination's background, 0 its text colour
    ExpandSourceRow(b, m, src_y, PixelOf(d.bk), PixelOf(d.text), scratch, tmp);
    return tmp;
  }
}

// Source pixels of one row as monochrome bits aligned with the destination's.
const u8* MonoSourceRow(const Surface& s, const Mapping& m, int src_y, int offset, Scratch& scratch) {
  const Bitmap& b = *s.bitmap;
  const int n = m.width;
  const int* cols = m.columns.data();
  u8* out = scratch.bits.data();
  if (b.bits_per_pixel == 1) {
    const u8* row = b.Row(src_y);
    if (m.forward) {
      ShiftBits(row, b.row_bytes, cols[0], n, offset, out);
    } else {
      u32* tmp = scratch.source.data();
      ExpandSourceRow(b, m, src_y, kRgbMask, 0, scratch, tmp);
      PackEquals(tmp, n, kRgbMask, offset, out);
    }
    return out;
  }
  // Colour: a pixel of the source's background colour becomes 1.
  const u32 bk = PixelOf(s.bk);
  if (b.bits_per_pixel == 32 && m.forward) {
    PackEquals(b.Row32(src_y) + cols[0], n, bk, offset, out);
    return out;
  }
  u32* tmp = scratch.source.data();
  const u8* row = b.Row(src_y);
  if (b.bits_per_pixel == 32) {
    const u32* row32 = b.Row32(src_y);
    for (int i = 0; i < n; ++i) tmp[i] = row32[cols[i]];
  } else {
    for (int i = 0; i < n; ++i) tmp[i] = Get24(row, cols[i]);
  }
  PackEquals(tmp, n, bk, offset, out);
  return out;
}

void RunColour(const Surface& d, const Surface* s, const Mapping& m, unsigned index) {
  Bitmap& db = *d.bitmap;
  Scratch& scratch = ScratchRows();
  scratch.source.resize(std::size_t(m.width));
  scratch.dest.resize(std::size_t(m.width));
  const u32 pattern = PixelOf(d.brush);
  const RowArgs<u32> args{MakeKernel<u32>(index, pattern, kRgbMask), pattern, kRgbMask};
  const RowFn<u32> fn = RowFor<u32>(index);
  const bool direct = db.bits_per_pixel == 32;
  // A mirrored copy between 32-bit bitmaps writes straight into the destination.
  const bool reverse_copy = s && direct && fn == CopyRow<u32> && m.reverse && s->bitmap->bits_per_pixel == 32;
  // A mask ANDed or ORed into 32-bit pixels at unit scale skips the row of words.
  const bool combine_bits =
      s && direct && m.forward && s->bitmap->bits_per_pixel == 1 && (fn == AndRow<u32> || fn == PaintRow<u32>);
  if (combine_bits) scratch.aligned.resize(std::size_t(m.width + 7) / 8 + 1);
  for (int j = 0; j < m.height; ++j) {
    const int y = m.dest_y0 + j;
    u32* dp = direct ? db.Row32(y) + m.dest_x0 : scratch.dest.data();
    if (reverse_copy) {
      ReverseCopy(dp, s->bitmap->Row32(m.rows[j]) + m.columns[0], m.width);
      continue;
    }
    if (combine_bits) {
      const Bitmap& sb = *s->bitmap;
      ShiftBits(sb.Row(m.rows[j]), sb.row_bytes, m.columns[0], m.width, 0, scratch.aligned.data());
      const u32 one = PixelOf(d.bk), zero = PixelOf(d.text);
      if (fn == AndRow<u32>)
        CombineBits(dp, scratch.aligned.data(), m.width, one, zero, [](auto a, auto b) { return a & b; });
      else CombineBits(dp, scratch.aligned.data(), m.width, one, zero, [](auto a, auto b) { return a | b; });
      continue;
    }
    const u32* sp = s ? ColourSourceRow(d, *s, m, m.rows[j], scratch) : nullptr;
    if (!direct) Unpack24(db.Row(y), m.dest_x0, m.width, dp);
    fn(dp, sp, m.width, args);
    if (!direct) Pack24(dp, m.width, db.Row(y), m.dest_x0);
  }
}

void RunMono(const Surface& d, const Surface* s, const Mapping& m, unsigned index) {
  Bitmap& db = *d.bitmap;
  Scratch& scratch = ScratchRows();
  const int offset = m.dest_x0 & 7;
  const int bytes = (offset + m.width + 7) >> 3;
  scratch.bits.resize(std::size_t(bytes) + 1);
  scratch.source.resize(std::size_t(m.width));
  const u8 pattern = IsLight(d.brush) ? 0xFF : 0x00;
  const RowArgs<u8> args{MakeKernel<u8>(index, pattern, 0xFF), pattern, 0xFF};
  const RowFn<u8> fn = RowFor<u8>(index);
  // Bits of the first and last byte outside the span keep their value.
  const u8 head_keep = u8(~(0xFFu >> offset));
  const int end_bits = (offset + m.width) & 7;
  const u8 tail_keep = end_bits ? u8(0xFFu >> end_bits) : u8(0);
  for (int j = 0; j < m.height; ++j) {
    u8* dp = db.Row(m.dest_y0 + j) + (m.dest_x0 >> 3);
    const u8* sp = s ? MonoSourceRow(*s, m, m.rows[j], offset, scratch) : nullptr;
    const u8 head = dp[0], tail = dp[bytes - 1];
    fn(dp, sp, bytes, args);
    dp[0] = u8((dp[0] & ~head_keep) | (head & head_keep));
    dp[bytes - 1] = u8((dp[bytes - 1] & ~tail_keep) | (tail & tail_keep));
  }
}

// A copy of a bitmap, for transfers whose source is their destination.
std::unique_ptr<Bitmap> Snapshot(const Bitmap& b) {
  auto copy = NewBitmap(b.width, b.height, b.bits_per_pixel, b.bottom_up());
  if (copy) copy->data = b.data;
  return copy;
}

} // namespace

void UseFastRops(bool on) { fast_rops = on; }
bool FastRopsOn() { return fast_rops; }

bool StretchSurface(const Surface& dest, int x, int y, int width, int height, const Surface& src, int src_x, int src_y,
                    int src_width, int src_height, DWORD rop) {
  if (!dest.bitmap) return false;
  const unsigned index = RopIndex(rop);
  const bool uses_source = RopUsesSource(index);
  if (uses_source && !src.bitmap) return false;
  Mapping m;
  if (!PlanTransfer(*dest.bitmap, x, y, width, height, uses_source ? src.bitmap : nullptr, src_x, src_y, src_width,
                    src_height, &m))
    return true; // nothing visible to do
  std::unique_ptr<Bitmap> snapshot;
  Surface source = src;
  if (uses_source && src.bitmap == dest.bitmap) {
    snapshot = Snapshot(*src.bitmap);
    if (!snapshot) return false;
    source.bitmap = snapshot.get();
  }
  if (dest.bitmap->colour()) RunColour(dest, uses_source ? &source : nullptr, m, index);
  else RunMono(dest, uses_source ? &source : nullptr, m, index);
  return true;
}

bool BlitSurface(const Surface& dest, int x, int y, int width, int height, const Surface& src, int src_x, int src_y,
                 DWORD rop) {
  if (width <= 0 || height <= 0) return true;
  return StretchSurface(dest, x, y, width, height, src, src_x, src_y, width, height, rop);
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y, DWORD rop) {
  if (!As<DC>(dest) || (src && !As<DC>(src))) return FALSE;
  return BlitSurface(SurfaceOf(dest), x, y, width, height, SurfaceOf(src), src_x, src_y, rop) ? TRUE : FALSE;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y, int src_width,
                int src_height, DWORD rop) {
  if (!As<DC>(dest) || (src && !As<DC>(src))) return FALSE;
  return StretchSurface(SurfaceOf(dest), x, y, width, height, SurfaceOf(src), src_x, src_y, src_width, src_height, rop)
             ? TRUE
             : FALSE;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  if (!As<DC>(hdc) || RopUsesSource(RopIndex(rop))) return FALSE;
  return StretchSurface(SurfaceOf(hdc), x, y, width, height, Surface{}, 0, 0, 1, 1, rop) ? TRUE : FALSE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH hbrush) {
  Brush* brush = As<Brush>(hbrush);
  if (!As<DC>(hdc) || !rect || !brush) return 0;
  if (rect->right <= rect->left || rect->bottom <= rect->top) return 1;
  Surface s = SurfaceOf(hdc);
  s.brush = brush->colour;
  const long long w = (long long)rect->right - rect->left, h = (long long)rect->bottom - rect->top;
  if (w > INT32_MAX || h > INT32_MAX) return 0;
  return StretchSurface(s, rect->left, rect->top, int(w), int(h), Surface{}, 0, 0, 1, 1, PATCOPY) ? 1 : 0;
}

} // namespace gdi
