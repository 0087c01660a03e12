#include "draw/transparency_rows.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "draw/vector_rows.h"

namespace DrawEffect::detail {

namespace {

// Runs of `colour` in one row: [begin, end) pairs appended to `out`.
template <class Run>
void EqualRuns(const std::uint32_t* row, int n, std::uint32_t colour, std::vector<Run>* out) {
  int i = 0;
  while (i < n) {
    i += CountUnequal(row + i, n - i, colour);
    if (i >= n) break;
    const int begin = i;
    i += CountEqual(row + i, n - i, colour);
    out->push_back({begin, i});
  }
}

int Find(std::vector<int>& parent, int r) {
  while (parent[std::size_t(r)] != r) {
    parent[std::size_t(r)] = parent[std::size_t(parent[std::size_t(r)])];
    r = parent[std::size_t(r)];
  }
  return r;
}

// Whether all eight words hold all ones.
LN_INLINE bool AllSet(Words8 m) {
  using Longs4 = std::uint64_t __attribute__((vector_size(32)));
  const Longs4 l = (Longs4)m;
  return (l[0] & l[1] & l[2] & l[3]) == ~std::uint64_t(0);
}

template <bool kEqual>
LN_INLINE int CountWhile(const Word* p, int n, Word c) {
  const Words8 key = Splat(c), rgb = Splat(kRgb);
  auto same = [&](const Word* q) LN_INLINE_LAMBDA {
    const Words8 m = Where((Load8(q) & rgb) == key);
    return kEqual ? m : ~m;
  };
  int i = 0;
  for (; i + 32 <= n && AllSet(same(p + i) & same(p + i + 8) & same(p + i + 16) & same(p + i + 24)); i += 32) {}
  for (; i + 8 <= n && AllSet(same(p + i)); i += 8) {}
  for (; i < n && ((p[i] & kRgb) == c) == kEqual; ++i) {}
  return i;
}

} // namespace

LN_VECTOR_CLONES int CountEqual(const Word* p, int n, Word c) { return CountWhile<true>(p, n, c); }
LN_VECTOR_CLONES int CountUnequal(const Word* p, int n, Word c) { return CountWhile<false>(p, n, c); }

LN_VECTOR_CLONES void MarkEqual(const std::uint32_t* row, int n, std::uint32_t colour, std::uint32_t* out) {
  MarkEqualRow(row, n, colour, out);
}

TransparencyRows::TransparencyRows(int width, int height, ImageRows& image, bool edge_mode, std::uint32_t key)
    : edge_mode_(edge_mode), colour_(key & 0xFFFFFFu) {
  if (edge_mode_) BuildEdgeRuns(width, height, image);
}

void TransparencyRows::BuildEdgeRuns(int width, int height, ImageRows& image) {
  // Every run of the background colour, then a union of the runs that touch
  // from row to row; a set is transparent when one of its runs meets the border.
  std::vector<Run> all;
  std::vector<std::uint32_t> first(std::size_t(height) + 1, 0);
  for (int j = 0; j < height; ++j) {
    const std::uint32_t* row = image.Row(j);
    if (j == 0) colour_ = row[0] & 0xFFFFFFu;
    first[std::size_t(j)] = std::uint32_t(all.size());
    EqualRuns(row, width, colour_, &all);
  }
  first[std::size_t(height)] = std::uint32_t(all.size());

  std::vector<int> parent(all.size());
  std::iota(parent.begin(), parent.end(), 0);
  std::vector<char> border(all.size(), 0);
  for (int j = 0; j < height; ++j) {
    const std::uint32_t b = first[std::size_t(j)], e = first[std::size_t(j) + 1];
    for (std::uint32_t r = b; r < e; ++r)
      border[r] = j == 0 || j == height - 1 || all[r].begin == 0 || all[r].end == width;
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

  first_.assign(std::size_t(height) + 1, 0);
  for (int j = 0; j < height; ++j) {
    first_[std::size_t(j)] = std::uint32_t(runs_.size());
    for (std::uint32_t r = first[std::size_t(j)]; r < first[std::size_t(j) + 1]; ++r)
      if (border[std::size_t(Find(parent, int(r)))]) runs_.push_back(all[r]);
  }
  first_[std::size_t(height)] = std::uint32_t(runs_.size());
}

void TransparencyRows::Fill(int j, const std::uint32_t* row, int i0, int n, std::uint32_t* out) const {
  if (!edge_mode_) {
    MarkEqual(row, n, colour_, out);
    return;
  }
  std::memset(out, 0, sizeof(std::uint32_t) * std::size_t(n));
  for (std::uint32_t r = first_[std::size_t(j)]; r < first_[std::size_t(j) + 1]; ++r) {
    const int b = std::max(runs_[r].begin, i0), e = std::min(runs_[r].end, i0 + n);
    if (b < e) std::fill(out + (b - i0), out + (e - i0), ~std::uint32_t(0));
  }
}

} // namespace DrawEffect::detail
