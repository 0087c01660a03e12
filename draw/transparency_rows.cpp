#include "draw/transparency_rows.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "draw/vector_rows.h"

namespace DrawEffect::detail {

namespace {

// The sign bits of eight words as bits 0..7, shifted by `shift`.
LN_INLINE Words8 LaneBits(Words8 m, Word shift) { return m & (Words8{1, 2, 4, 8, 16, 32, 64, 128} << shift); }

// The OR of all eight words.
LN_INLINE Word OrLanes(Words8 v) {
  v |= __builtin_shufflevector(v, v, 4, 5, 6, 7, 4, 5, 6, 7);
  v |= __builtin_shufflevector(v, v, 2, 3, 2, 3, 2, 3, 2, 3);
  v |= __builtin_shufflevector(v, v, 1, 1, 1, 1, 1, 1, 1, 1);
  return v[0];
}

} // namespace

LN_VECTOR_CLONES void EqualBits(const Word* p, int n, Word c, std::uint64_t* bits) {
  const Words8 key = Splat(c), rgb = Splat(kRgb);
  auto same = [&](int i, Word shift) LN_INLINE_LAMBDA { return LaneBits(Where((Load8(p + i) & rgb) == key), shift); };
  int i = 0;
  for (; i + 64 <= n; i += 64) {
    const Word lo = OrLanes(same(i, 0) | same(i + 8, 8) | same(i + 16, 16) | same(i + 24, 24));
    const Word hi = OrLanes(same(i + 32, 0) | same(i + 40, 8) | same(i + 48, 16) | same(i + 56, 24));
    bits[std::size_t(i) >> 6] = std::uint64_t(hi) << 32 | lo;
  }
  if (i < n) {
    std::uint64_t w = 0;
    for (int k = 0; i + k < n; ++k) w |= std::uint64_t((p[i + k] & kRgb) == c) << k;
    bits[std::size_t(i) >> 6] = w;
  }
}

LN_VECTOR_CLONES void MarkEqual(const std::uint32_t* row, int n, std::uint32_t colour, std::uint32_t* out) {
  MarkEqualRow(row, n, colour, out);
}

TransparencyRows::TransparencyRows(int width, int height, ImageRows& image, bool edge_mode, std::uint32_t key)
    : edge_(edge_mode ? FindEdgeRuns(width, height, image) : nullptr), colour_(edge_ ? edge_->colour : key & kRgb) {}

TransparencyRows::TransparencyRows(std::shared_ptr<const EdgeRuns> runs)
    : edge_(std::move(runs)), colour_(edge_->colour) {}

void TransparencyRows::Fill(int j, const std::uint32_t* row, int i0, int n, std::uint32_t* out) const {
  if (!edge_) {
    MarkEqual(row, n, colour_, out);
    return;
  }
  std::memset(out, 0, sizeof(std::uint32_t) * std::size_t(n));
  const std::vector<EdgeRuns::Run>& runs = edge_->runs;
  for (std::uint32_t r = edge_->first[std::size_t(j)]; r < edge_->first[std::size_t(j) + 1]; ++r) {
    const int b = std::max(runs[r].begin, i0), e = std::min(runs[r].end, i0 + n);
    if (b < e) std::fill(out + (b - i0), out + (e - i0), ~std::uint32_t(0));
  }
}

} // namespace DrawEffect::detail
