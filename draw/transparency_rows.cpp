/*
 * Marks a row's transparent pixels by comparing colours with the key, or by painting that row's
 * stored edge runs.
 */
#include "draw/transparency_rows.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/gdi/rows/equal_rows.h"

namespace DrawEffect::detail {

// edge_ must stay declared before colour_, whose initialiser reads it.
TransparencyRows::TransparencyRows(int width, int height, ImageRows& image, bool edge_mode, std::uint32_t key)
    : edge_(edge_mode ? FindEdgeRuns(width, height, image) : nullptr),
      colour_(edge_ ? edge_->colour : key & 0xFFFFFFu) {}

// `runs` must not be null, since the colour is read through it.
TransparencyRows::TransparencyRows(std::shared_ptr<const EdgeRuns> runs)
    : edge_(std::move(runs)), colour_(edge_->colour) {}

void TransparencyRows::Fill(int j, const std::uint32_t* row, int i0, int n, std::uint32_t* out) const {
  if (!edge_) {
    gdi::rows::MarkEqual(row, n, colour_, out);
    return;
  }
  std::memset(out, 0, sizeof(std::uint32_t) * std::size_t(n));
  const std::vector<EdgeRuns::Run>& runs = edge_->runs;
  for (std::uint32_t r = edge_->first[std::size_t(j)]; r < edge_->first[std::size_t(j) + 1]; ++r) {
    // With i0 = 10 and n = 8, run [5, 13) clips to [10, 13) and sets out[0] to out[2]; run [20,
    // 25) gives e = 18 < b and is skipped.
    const int b = std::max(runs[r].begin, i0), e = std::min(runs[r].end, i0 + n);
    if (b < e) std::fill(out + (b - i0), out + (e - i0), ~std::uint32_t(0));
  }
}

} // namespace DrawEffect::detail
