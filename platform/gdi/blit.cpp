// Block transfers: BitBlt, StretchBlt, PatBlt and FillRect share one path.
// Each call clips, picks a row function for its operation once, and then
// runs rows: the source row is first brought into the destination's terms
// (colour words, or monochrome bytes aligned with the destination's bits).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/gdi/objects.h"
#include "platform/gdi/rop.h"
#include "platform/gdi/rows/raster_rows.h"
#include "platform/gdi/stretch_rule.h"
#include "platform/gdi/text_runs.h"

namespace gdi {
namespace {

using rows::RowArgs;
using rows::RowFn;
using rows::RowKind;
using u32 = std::uint32_t;
using u8 = std::uint8_t;

bool fast_rops = true;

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

bool Bit(const u8* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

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

// The source positions along one axis of the clipped span: at unit scale
// first + step * k for the k-th destination position, else one from a table.
struct AxisMap {
  int count = 0;
  int first = 0, step = 0; // step 1 or -1 at unit scale, else 0
  std::vector<int> table;
  int operator[](int k) const { return step ? first + step * k : table[std::size_t(k)]; }
  void Clear() { // keeping the table's room for the next transfer
    table.clear();
    count = first = step = 0;
  }
};

// A source column for each destination column of the clipped span, and one
// source row for each destination row.
struct Mapping {
  int dest_x0 = 0, dest_y0 = 0, width = 0, height = 0;
  AxisMap columns, rows;
  bool forward = false; // columns run sx0, sx0 + 1, ... (unit scale, same direction)
  bool reverse = false; // columns run sx0, sx0 - 1, ...
};

// The destination positions [lo, hi) that both fit the destination (size `limit`)
// and read inside the source (size `src_limit`), with the source position of each.
void MapAxis(int origin, int extent, int src_origin, int src_extent, int limit, int src_limit, int* lo_out,
             AxisMap* out) {
  out->Clear();
  const long long ad = extent < 0 ? -(long long)extent : extent;
  const long long as = src_extent < 0 ? -(long long)src_extent : src_extent;
  // Destination positions covered: origin .. origin + extent - 1, or leftwards origin .. origin + extent + 1.
  long long lo = extent > 0 ? origin : (long long)origin + extent + 1;
  long long hi = extent > 0 ? (long long)origin + extent : (long long)origin + 1;
  lo = std::max<long long>(lo, 0);
  hi = std::min<long long>(hi, limit);
  *lo_out = int(lo);
  if (ad == as) { // unit scale: s = s_lo + step * (c - lo), so the range inside the source is known at once
    const long long step = (extent > 0) == (src_extent > 0) ? 1 : -1;
    const long long s_lo = src_extent > 0 ? src_origin + (extent > 0 ? lo - origin : origin - lo)
                                          : src_origin - (extent > 0 ? lo - origin : origin - lo);
    long long from = lo, to = hi;
    if (step > 0) from = std::max(from, lo - s_lo), to = std::min(to, lo + src_limit - s_lo);
    else from = std::max(from, lo + s_lo - src_limit + 1), to = std::min(to, lo + s_lo + 1);
    if (from >= to) return;
    *lo_out = int(from);
    out->count = int(to - from);
    out->first = int(s_lo + step * (from - lo));
    out->step = int(step);
    return;
  }
  for (long long c = lo; c < hi; ++c) {
    const long long k = extent > 0 ? c - origin : origin - c;
    const long long o = StretchSourceOffset(k, ad, as);
    const long long s = src_extent > 0 ? src_origin + o : src_origin - o;
    if (s < 0 || s >= src_limit) {
      if (out->table.empty()) {
        *lo_out = int(c + 1); // still left of (or above) the source
        continue;
      }
      break; // the mapping is monotonic: nothing further is inside
    }
    out->table.push_back(int(s));
  }
  out->count = int(out->table.size());
}

bool PlanTransfer(const Bitmap& dest, int x, int y, int w, int h, const Bitmap* src, int sx, int sy, int sw, int sh,
                  Mapping* m) {
  m->columns.Clear(), m->rows.Clear();
  m->forward = m->reverse = false;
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
  m->width = m->columns.count;
  m->height = m->rows.count;
  if (m->width == 0 || m->height == 0) return false;
  m->forward = m->columns.step == 1;
  m->reverse = m->columns.step == -1;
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

// A bitmap's rows, asked for once a transfer: asking the bitmap for each row
// to write checks its buffer and counts a change every time.
template <class B, class Byte>
struct RowsOf {
  explicit RowsOf(B& b) : row0(b.Row(0)), stride(b.bottom_up() ? -b.row_bytes : b.row_bytes) {}
  Byte* operator()(int y) const { return row0 + std::ptrdiff_t(y) * stride; }
  auto Words(int y) const {
    return reinterpret_cast<std::conditional_t<std::is_const_v<Byte>, const u32, u32>*>((*this)(y));
  }
  Byte* row0;
  std::ptrdiff_t stride;
};
using DestRows = RowsOf<Bitmap, u8>;
using SourceRows = RowsOf<const Bitmap, const u8>;

// The transfer's rows as one run, where the source's are evenly spaced.
bool AsOneRun(const Mapping& m, const DestRows& dest, const SourceRows* src, rows::RowRun* run) {
  if (!fast_rops || (src && m.rows.step == 0)) return false;
  *run = {m.height, dest.stride, src ? src->stride * m.rows.step : 0};
  return true;
}

// The mapped row of a monochrome bitmap as colour words in destination order
// (1 `one`, 0 `zero`). Unit-scale rows move whole bytes; only a stretch picks
// bit by bit.
void ExpandSourceRow(const Bitmap& b, const Mapping& m, int src_y, u32 one, u32 zero, Scratch& scratch, u32* out) {
  const u8* row = b.Row(src_y);
  const int n = m.width;
  const AxisMap& cols = m.columns;
  if (m.forward || m.reverse) {
    scratch.aligned.resize(std::size_t(n + 7) / 8 + 1);
    const int first = m.forward ? cols[0] : cols[0] - (n - 1); // leftmost source column
    ShiftBits(row, b.row_bytes, first, n, 0, scratch.aligned.data());
    if (m.forward) {
      rows::ExpandBits(scratch.aligned.data(), n, one, zero, out);
    } else {
      scratch.words.resize(std::size_t(n));
      rows::ExpandBits(scratch.aligned.data(), n, one, zero, scratch.words.data());
      rows::ReverseCopy(out, scratch.words.data() + (n - 1), n);
    }
    return;
  }
  for (int i = 0; i < n; ++i) out[i] = Bit(row, cols[i]) ? one : zero;
}

// The mapped row of a colour bitmap: straight from the bitmap where it
// already runs in destination order, else gathered into `tmp`.
const u32* ColourWords(const Bitmap& b, const Mapping& m, int src_y, u32* tmp) {
  const int n = m.width;
  const AxisMap& cols = m.columns;
  if (b.bits_per_pixel == 32) {
    const u32* row = b.Row32(src_y);
    if (m.forward) return row + cols[0];
    if (m.reverse) rows::ReverseCopy(tmp, row + cols[0], n);
    else
      for (int i = 0; i < n; ++i) tmp[i] = row[cols[i]];
    return tmp;
  }
  const u8* row = b.Row(src_y);
  if (m.forward) Unpack24(row, cols[0], n, tmp);
  else
    for (int i = 0; i < n; ++i) tmp[i] = Get24(row, cols[i]);
  return tmp;
}

// Source pixels of one row as colour words in the destination's terms; a
// monochrome 1 takes the destination's background, 0 its text colour.
const u32* ColourSourceRow(const Surface& d, const Surface& s, const Mapping& m, int src_y, Scratch& scratch) {
  const Bitmap& b = *s.bitmap;
  u32* tmp = scratch.source.data();
  if (!fast_rops) { // the reference: a pixel at a time
    for (int i = 0; i < m.width; ++i) {
      const u32 v = b.Get(m.columns[i], src_y);
      tmp[i] = b.colour() ? v : v ? PixelOf(d.bk) : PixelOf(d.text);
    }
    return tmp;
  }
  if (b.colour()) return ColourWords(b, m, src_y, tmp);
  ExpandSourceRow(b, m, src_y, PixelOf(d.bk), PixelOf(d.text), scratch, tmp);
  return tmp;
}

// Source pixels of one row as monochrome bits aligned with the destination's;
// a colour pixel of the source's background colour becomes 1.
const u8* MonoSourceRow(const Surface& s, const Mapping& m, int src_y, int offset, Scratch& scratch) {
  const Bitmap& b = *s.bitmap;
  const int n = m.width;
  u8* out = scratch.bits.data();
  u32* tmp = scratch.source.data();
  if (!fast_rops) { // the reference: a pixel at a time
    const u32 bk = PixelOf(s.bk);
    std::memset(out, 0, std::size_t(offset + n + 7) >> 3);
    for (int i = 0; i < n; ++i) {
      const u32 v = b.Get(m.columns[i], src_y);
      if (b.colour() ? v == bk : v != 0) out[(offset + i) >> 3] |= u8(0x80 >> ((offset + i) & 7));
    }
    return out;
  }
  if (b.colour()) {
    rows::PackEquals(ColourWords(b, m, src_y, tmp), n, PixelOf(s.bk), offset, out);
  } else if (m.forward) {
    ShiftBits(b.Row(src_y), b.row_bytes, m.columns[0], n, offset, out);
  } else {
    ExpandSourceRow(b, m, src_y, kRgbMask, 0, scratch, tmp);
    rows::PackEquals(tmp, n, kRgbMask, offset, out);
  }
  return out;
}

// Monochrome source bits straight onto 32-bit pixels at unit scale, with no
// row of colour words between: a copy, an AND or an OR.
void RunBitsOntoColour(const Surface& d, const Surface& s, const Mapping& m, RowKind kind) {
  Bitmap& db = *d.bitmap;
  const Bitmap& sb = *s.bitmap;
  Scratch& scratch = ScratchRows();
  scratch.aligned.resize(std::size_t(m.width + 7) / 8 + 1);
  const u32 one = PixelOf(d.bk), zero = PixelOf(d.text);
  const int x0 = m.columns[0];
  const DestRows dest(db);
  const SourceRows src(sb);
  auto put = [&](u32* dp, const u8* bits, rows::RowRun run) {
    switch (kind) {
    case RowKind::kAnd: rows::AndBits(dp, bits, m.width, one, zero, run); break;
    case RowKind::kPaint: rows::OrBits(dp, bits, m.width, one, zero, run); break;
    default: rows::ExpandBits(bits, m.width, one, zero, dp, run); break;
    }
  };
  rows::RowRun run;
  if (!(x0 & 7) && AsOneRun(m, dest, &src, &run)) { // whole bytes read in place
    put(dest.Words(m.dest_y0) + m.dest_x0, src(m.rows[0]) + (x0 >> 3), run);
    return;
  }
  for (int j = 0; j < m.height; ++j) {
    const u8* row = src(m.rows[j]);
    const u8* bits = row + (x0 >> 3);
    if (x0 & 7) {
      ShiftBits(row, sb.row_bytes, x0, m.width, 0, scratch.aligned.data());
      bits = scratch.aligned.data();
    }
    put(dest.Words(m.dest_y0 + j) + m.dest_x0, bits, {});
  }
}

void RunColour(const Surface& d, const Surface* s, const Mapping& m, unsigned index) {
  Bitmap& db = *d.bitmap;
  const RowKind kind = fast_rops ? KindOf(index) : RowKind::kGeneral;
  const bool direct = db.bits_per_pixel == 32;
  const int src_bpp = s ? s->bitmap->bits_per_pixel : 0;
  if (direct && src_bpp == 1 && m.forward &&
      (kind == RowKind::kCopy || kind == RowKind::kAnd || kind == RowKind::kPaint)) {
    RunBitsOntoColour(d, *s, m, kind);
    return;
  }
  Scratch& scratch = ScratchRows();
  scratch.source.resize(std::size_t(m.width));
  scratch.dest.resize(std::size_t(m.width));
  const u32 pattern = PixelOf(d.brush);
  const RowArgs<u32> args{MakeKernel<u32>(index, pattern, kRgbMask), pattern, kRgbMask};
  const RowFn<u32> fn = fast_rops ? rows::ColourRow(kind) : rows::ReferenceColourRow();
  const DestRows dest(db);
  // Between 32-bit bitmaps at unit scale the rows are read and written in
  // place, all in one run where the source's are evenly spaced.
  if (direct && (src_bpp == 32 || !s) && (!s || m.forward || (m.reverse && kind == RowKind::kCopy))) {
    u32* dp = dest.Words(m.dest_y0) + m.dest_x0;
    const SourceRows src(s ? *s->bitmap : db);
    rows::RowRun run;
    if (AsOneRun(m, dest, s ? &src : nullptr, &run)) {
      const u32* sp = s ? src.Words(m.rows[0]) + m.columns[0] : nullptr;
      if (m.reverse) rows::ReverseCopy(dp, sp, m.width, run);
      else fn(dp, sp, m.width, args, run);
      return;
    }
  }
  for (int j = 0; j < m.height; ++j) {
    const int y = m.dest_y0 + j;
    u32* dp = direct ? dest.Words(y) + m.dest_x0 : scratch.dest.data();
    const u32* sp = s ? ColourSourceRow(d, *s, m, m.rows[j], scratch) : nullptr;
    if (!direct) Unpack24(dest(y), m.dest_x0, m.width, dp);
    fn(dp, sp, m.width, args, {});
    if (!direct) Pack24(dp, m.width, dest(y), m.dest_x0);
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
  const RowKind kind = fast_rops ? KindOf(index) : RowKind::kGeneral;
  const RowFn<u8> fn = fast_rops ? rows::MonoRow(kind) : rows::ReferenceMonoRow();
  // A colour copy is compared straight into the destination's bytes.
  const bool pack_straight = kind == RowKind::kCopy && s->bitmap->colour();
  // Bits of the first and last byte outside the span keep their value.
  const u8 head_keep = u8(~(0xFFu >> offset));
  const int end_bits = (offset + m.width) & 7;
  const u8 tail_keep = end_bits ? u8(0xFFu >> end_bits) : u8(0);
  const DestRows dest(db);
  // 32-bit rows compared in place, in one run, where no bit outside is kept.
  if (pack_straight && !head_keep && !tail_keep && s->bitmap->bits_per_pixel == 32 && m.forward) {
    const SourceRows src(*s->bitmap);
    rows::RowRun run;
    if (AsOneRun(m, dest, &src, &run)) {
      rows::PackEquals(src.Words(m.rows[0]) + m.columns[0], m.width, PixelOf(s->bk), offset,
                       dest(m.dest_y0) + (m.dest_x0 >> 3), run);
      return;
    }
  }
  for (int j = 0; j < m.height; ++j) {
    u8* dp = dest(m.dest_y0 + j) + (m.dest_x0 >> 3);
    const u8 head = dp[0], tail = dp[bytes - 1];
    if (pack_straight) {
      const u32* words = ColourWords(*s->bitmap, m, m.rows[j], scratch.source.data());
      rows::PackEquals(words, m.width, PixelOf(s->bk), offset, dp);
    } else {
      fn(dp, s ? MonoSourceRow(*s, m, m.rows[j], offset, scratch) : nullptr, bytes, args, {});
    }
    // Only where bits are kept: reading back a byte just stored by a wide store stalls.
    if (head_keep) dp[0] = u8((dp[0] & ~head_keep) | (head & head_keep));
    if (tail_keep) dp[bytes - 1] = u8((dp[bytes - 1] & ~tail_keep) | (tail & tail_keep));
  }
}

// A copy of a bitmap, for transfers whose source is their destination.
std::unique_ptr<Bitmap> Snapshot(const Bitmap& b) {
  auto copy = NewBitmap(b.width, b.height, b.bits_per_pixel, b.bottom_up());
  if (!copy) return copy;
  if (b.Shareable()) copy->SharePixels(b);
  else std::memcpy(copy->BitsToOverwrite(), b.Bits(), b.Size());
  return copy;
}

// A copy onto the whole of a 32-bit bitmap writes every pixel without
// reading one: the old pixels need neither clearing nor copying, and a
// whole bitmap of the same size copied one to one is shared, not copied.
// True when nothing is left to do.
bool TakeWholeCopy(Bitmap& d, const Bitmap& s, const Mapping& m, int width, int height, int src_width, int src_height) {
  if (d.bits_per_pixel != 32 || m.dest_x0 != 0 || m.dest_y0 != 0 || m.width != d.width || m.height != d.height)
    return false;
  const bool same = s.bits_per_pixel == 32 && s.width == d.width && s.height == d.height &&
                    s.bottom_up() == d.bottom_up() && width == src_width && height == src_height && m.columns[0] == 0 &&
                    m.rows[0] == 0;
  if (same && d.Shareable() && s.Shareable()) {
    d.SharePixels(s);
    return true;
  }
  d.BitsToOverwrite();
  return false;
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
  // The tables of one transfer, kept for the thread's next: no transfer starts inside another.
  thread_local Mapping mapping;
  Mapping& m = mapping;
  if (!PlanTransfer(*dest.bitmap, x, y, width, height, uses_source ? src.bitmap : nullptr, src_x, src_y, src_width,
                    src_height, &m))
    return true; // nothing visible to do
  TextOverwrite text(dest.bitmap, m.dest_x0, m.dest_y0, m.width, m.height);
  if (uses_source && rop == SRCCOPY && m.columns.step == 1 && m.rows.step == 1 && src.bitmap->colour() &&
      dest.bitmap->colour())
    text.CopiedFrom(*src.bitmap, m.columns.first, m.rows.first);
  std::unique_ptr<Bitmap> snapshot;
  Surface source = src;
  if (uses_source && src.bitmap == dest.bitmap) {
    snapshot = Snapshot(*src.bitmap);
    if (!snapshot) return false;
    source.bitmap = snapshot.get();
  }
  if (uses_source && fast_rops && KindOf(index) == RowKind::kCopy &&
      TakeWholeCopy(*dest.bitmap, *source.bitmap, m, width, height, src_width, src_height))
    return true;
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
