#include "draw/transparency_rows.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "draw/vector_rows.h"

namespace DrawEffect::detail {

namespace {

// The first column from i on (or n) whose bit is kSet.
template <bool kSet>
int NextBit(const std::uint64_t* bits, int i, int n) {
  while (i < n) {
    const std::uint64_t w = (kSet ? bits[std::size_t(i) >> 6] : ~bits[std::size_t(i) >> 6]) >> (i & 63);
    if (w) return std::min(n, i + __builtin_ctzll(w));
    i = (i | 63) + 1;
  }
  return n;
}

// Runs of set bits of one row: [begin, end) pairs appended to `out`.
template <class Run>
void SetRuns(const std::uint64_t* bits, int n, std::vector<Run>* out) {
  for (int i = NextBit<true>(bits, 0, n); i < n; i = NextBit<true>(bits, i, n)) {
    const int begin = i;
    i = NextBit<false>(bits, i, n);
    out->push_back({begin, i});
  }
}

bool SameWords(const std::uint64_t* a, const std::uint64_t* b, std::size_t n) {
  std::uint64_t d = 0;
  for (std::size_t k = 0; k < n; ++k) d |= a[k] ^ b[k];
  return d == 0;
}

int Find(std::vector<int>& parent, int r) {
  while (parent[std::size_t(r)] != r) {
    parent[std::size_t(r)] = parent[std::size_t(parent[std::size_t(r)])];
    r = parent[std::size_t(r)];
  }
  return r;
}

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

std::shared_ptr<const EdgeRuns> FindEdgeRuns(int width, int height, ImageRows& image) {
  using Run = EdgeRuns::Run;
  // Every run of the background colour, then a union of the runs that touch
  // from row to row; a set is transparent when one of its runs meets the border.
  auto found = std::make_shared<EdgeRuns>();
  std::uint32_t colour = 0;
  std::vector<Run> all;
  std::vector<std::uint32_t> first(std::size_t(height) + 1, 0);
  const std::size_t words = (std::size_t(width) + 63) / 64;
  std::vector<std::uint64_t> bits(words), above(words);
  std::vector<int> parent;
  std::vector<char> border;
  all.reserve(2 * std::size_t(height) + 16);
  for (int j = 0; j < height; ++j) {
    const std::uint32_t* row = image.Row(j);
    if (j == 0) colour = row[0] & kRgb;
    const std::uint32_t b = std::uint32_t(all.size());
    first[std::size_t(j)] = b;
    EqualBits(row, width, colour, bits.data());
    if (j > 0 && SameWords(bits.data(), above.data(), words)) {
      // A row like the one above has its runs, each touching only its copy.
      const std::uint32_t a = first[std::size_t(j) - 1];
      for (std::uint32_t k = a; k < b; ++k) all.push_back(all[k]);
    } else {
      SetRuns(bits.data(), width, &all);
      bits.swap(above);
    }
    const std::uint32_t e = std::uint32_t(all.size());
    for (std::uint32_t r = b; r < e; ++r) {
      parent.push_back(int(r));
      border.push_back(j == 0 || j == height - 1 || all[r].begin == 0 || all[r].end == width);
    }
    if (j == 0) continue;
    // Runs of this row against those of the row above: overlapping columns join.
    std::uint32_t a = first[std::size_t(j) - 1];
    const std::uint32_t ae = b;
    for (std::uint32_t r = b; r < e; ++r) {
      while (a < ae && all[a].end <= all[r].begin) ++a;
      for (std::uint32_t k = a; k < ae && all[k].begin < all[r].end; ++k) {
        const int x = Find(parent, int(r)), y = Find(parent, int(k));
        if (x != y) {
          parent[std::size_t(x)] = y;
          border[std::size_t(y)] |= border[std::size_t(x)];
        }
      }
    }
  }
  first[std::size_t(height)] = std::uint32_t(all.size());

  found->colour = colour;
  found->first.assign(std::size_t(height) + 1, 0);
  found->runs.reserve(all.size());
  for (int j = 0; j < height; ++j) {
    found->first[std::size_t(j)] = std::uint32_t(found->runs.size());
    for (std::uint32_t r = first[std::size_t(j)]; r < first[std::size_t(j) + 1]; ++r)
      if (border[std::size_t(Find(parent, int(r)))]) found->runs.push_back(all[r]);
  }
  found->first[std::size_t(height)] = std::uint32_t(found->runs.size());
  return found;
}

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
