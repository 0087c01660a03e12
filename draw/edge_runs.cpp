#include "draw/edge_runs.h"

#include <algorithm>
#include <utility>

#include "platform/gdi/rows/equal_rows.h"

namespace DrawEffect::detail {

namespace {

// Runs of set bits of one row appended to `out`; bits from n on are clear.
// Found from the bits that differ from their left neighbour.
void SetRuns(const std::uint64_t* bits, int n, std::vector<EdgeRuns::Run>* out) {
  const std::size_t words = (std::size_t(n) + 63) / 64;
  std::uint64_t carry = 0; // the bit left of the word
  int begin = 0;
  for (std::size_t k = 0; k < words; ++k) {
    const std::uint64_t w = bits[k];
    for (std::uint64_t t = w ^ (w << 1 | carry); t; t &= t - 1) {
      const int i = __builtin_ctzll(t);
      if (w >> i & 1) begin = int(k * 64) + i;
      else out->push_back({begin, int(k * 64) + i});
    }
    carry = w >> 63;
  }
  if (carry) out->push_back({begin, n});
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
  // Every run of the background colour first, each with its set.
  std::vector<EdgeRuns::Run>& runs = found->runs;
  std::vector<int> set_of;
  std::vector<std::uint32_t>& first = found->first;
  first.assign(std::size_t(height) + 1, 0);
  std::vector<std::uint64_t> bits((std::size_t(width) + 63) / 64);
  Sets sets;
  runs.reserve(2 * std::size_t(height) + 16);
  set_of.reserve(runs.capacity());
  bool enclosed = false;      // some run was in a set of its own when found
  bool above_in_sets = false; // the same for the row above, as in_sets below
  for (int j = 0; j < height; ++j) {
    const std::uint32_t* row = image.Row(j);
    if (j == 0) found->colour = row[0] & 0xFFFFFFu;
    const std::uint32_t b = std::uint32_t(runs.size());
    first[std::size_t(j)] = b;
    gdi::rows::EqualBits(row, width, found->colour, bits.data());
    SetRuns(bits.data(), width, &runs);
    const std::uint32_t e = std::uint32_t(runs.size());
    set_of.resize(e, -1);
    const bool border_row = j == 0 || j == height - 1;
    // Runs of the row above that share a column with this row's join it.
    std::uint32_t a = j > 0 ? first[std::size_t(j) - 1] : b;
    int opaque_from = 0;
    bool in_sets = false; // some run of this row is in a set other than the border's
    for (std::uint32_t r = b; r < e; ++r) {
      const EdgeRuns::Run run = runs[r];
      int& set = set_of[r];
      const bool at_border = border_row || run.begin == 0 || run.end == width;
      if (at_border) set = 0;
      // A run at the border joins the runs above only to take them in.
      if (!at_border || above_in_sets) {
        while (a < b && runs[a].end <= run.begin) ++a;
        for (std::uint32_t k = a; k < b && runs[k].begin < run.end; ++k) {
          if (set == 0 && set_of[k] == 0) continue;
          if (set < 0) set = sets.Find(set_of[k]);
          else sets.Join(set, set_of[k]);
        }
      }
      if (set < 0) set = sets.Add(), enclosed = true;
      in_sets |= set != 0;
      if (opaque && run.begin > opaque_from) opaque->Span(j, row, opaque_from, run.begin);
      opaque_from = run.end;
    }
    if (opaque && opaque_from < width) opaque->Span(j, row, opaque_from, width);
    above_in_sets = in_sets;
  }
  first[std::size_t(height)] = std::uint32_t(runs.size());
  if (!enclosed) return found; // every run touched the border's set as it was found

  // The runs in the border's set are transparent; the others are enclosed:
  // drawn now, and dropped from the list in place.
  std::uint32_t kept = 0;
  for (int j = 0; j < height; ++j) {
    const std::uint32_t from = first[std::size_t(j)], to = first[std::size_t(j) + 1];
    first[std::size_t(j)] = kept;
    const std::uint32_t* row = nullptr;
    for (std::uint32_t r = from; r < to; ++r) {
      if (set_of[r] == 0 || sets.Find(set_of[r]) == 0) {
        runs[kept++] = runs[r];
      } else if (opaque) {
        if (!row) row = image.Row(j);
        opaque->Span(j, row, runs[r].begin, runs[r].end);
      }
    }
  }
  first[std::size_t(height)] = kept;
  runs.resize(kept);
  return found;
}

} // namespace DrawEffect::detail
