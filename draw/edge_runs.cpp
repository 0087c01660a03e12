#include "draw/edge_runs.h"

#include <algorithm>
#include <utility>

#include "draw/vector_rows.h"

namespace DrawEffect::detail {

namespace {

// A run of the background colour and the set of runs it is joined to.
struct Found {
  int begin, end;
  int set; // -1 until known
};

// Runs of set bits of one row appended to `out`, in no set yet; bits from n
// on are clear. Found from the bits that differ from their left neighbour.
void SetRuns(const std::uint64_t* bits, int n, std::vector<Found>* out) {
  const std::size_t words = (std::size_t(n) + 63) / 64;
  std::uint64_t carry = 0; // the bit left of the word
  int begin = 0;
  for (std::size_t k = 0; k < words; ++k) {
    const std::uint64_t w = bits[k];
    for (std::uint64_t t = w ^ (w << 1 | carry); t; t &= t - 1) {
      const int i = __builtin_ctzll(t);
      if (w >> i & 1) begin = int(k * 64) + i;
      else out->push_back({begin, int(k * 64) + i, -1});
    }
    carry = w >> 63;
  }
  if (carry) out->push_back({begin, n, -1});
}

// Sets of background runs joined through neighbours. Set 0 is the border's:
// a union keeps the smaller number as the root, so whatever joins it stays
// in it, and a run known to touch the border needs no lookup at all.
class Sets {
public:
  int Add() {
    parent_.push_back(int(parent_.size()));
    return int(parent_.size()) - 1;
  }
  int Find(int r) {
    while (parent_[std::size_t(r)] != r) {
      parent_[std::size_t(r)] = parent_[std::size_t(parent_[std::size_t(r)])];
      r = parent_[std::size_t(r)];
    }
    return r;
  }
  void Join(int a, int b) {
    a = Find(a);
    b = Find(b);
    if (a > b) std::swap(a, b);
    parent_[std::size_t(b)] = a;
  }

private:
  std::vector<int> parent_{0};
};

} // namespace

std::shared_ptr<const EdgeRuns> FindEdgeRuns(int width, int height, ImageRows& image, OpaqueSpans* opaque) {
  auto found = std::make_shared<EdgeRuns>();
  std::vector<Found> all;
  std::vector<std::uint32_t> first(std::size_t(height) + 1, 0);
  const std::size_t words = (std::size_t(width) + 63) / 64;
  std::vector<std::uint64_t> bits(words);
  Sets sets;
  all.reserve(2 * std::size_t(height) + 16);
  for (int j = 0; j < height; ++j) {
    const std::uint32_t* row = image.Row(j);
    if (j == 0) found->colour = row[0] & kRgb;
    const std::uint32_t b = std::uint32_t(all.size());
    first[std::size_t(j)] = b;
    EqualBits(row, width, found->colour, bits.data());
    SetRuns(bits.data(), width, &all);
    const std::uint32_t e = std::uint32_t(all.size());
    const bool border_row = j == 0 || j == height - 1;
    // Runs of the row above that share a column with this row's join it.
    std::uint32_t a = j > 0 ? first[std::size_t(j) - 1] : b;
    int opaque_from = 0;
    for (std::uint32_t r = b; r < e; ++r) {
      Found& run = all[r];
      if (border_row || run.begin == 0 || run.end == width) run.set = 0;
      while (a < b && all[a].end <= run.begin) ++a;
      for (std::uint32_t k = a; k < b && all[k].begin < run.end; ++k) {
        if (run.set == 0 && all[k].set == 0) continue;
        if (run.set < 0) run.set = sets.Find(all[k].set);
        else sets.Join(run.set, all[k].set);
      }
      if (run.set < 0) run.set = sets.Add();
      if (opaque && run.begin > opaque_from) opaque->Span(j, row, opaque_from, run.begin);
      opaque_from = run.end;
    }
    if (opaque && opaque_from < width) opaque->Span(j, row, opaque_from, width);
  }
  first[std::size_t(height)] = std::uint32_t(all.size());

  // The runs in the border's set are transparent; the others are enclosed.
  found->first.assign(std::size_t(height) + 1, 0);
  found->runs.reserve(all.size());
  for (int j = 0; j < height; ++j) {
    found->first[std::size_t(j)] = std::uint32_t(found->runs.size());
    const std::uint32_t* row = nullptr;
    for (std::uint32_t r = first[std::size_t(j)]; r < first[std::size_t(j) + 1]; ++r) {
      const Found& run = all[r];
      if (run.set == 0 || sets.Find(run.set) == 0) {
        found->runs.push_back({run.begin, run.end});
      } else if (opaque) {
        if (!row) row = image.Row(j);
        opaque->Span(j, row, run.begin, run.end);
      }
    }
  }
  found->first[std::size_t(height)] = std::uint32_t(found->runs.size());
  return found;
}

} // namespace DrawEffect::detail
