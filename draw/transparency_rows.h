// Which pixels of an image count as transparent under the library's mask
// rule, row by row, for the one-pass paths: the key colour (mask_mode -1), or
// the background connected to the image's border (what BuildEdgeMask marks).
// Internal to draw/.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "draw/edge_runs.h"

namespace DrawEffect::detail {

class TransparencyRows {
public:
  // Key mode reads nothing now; edge mode reads every row once.
  TransparencyRows(int width, int height, ImageRows& image, bool edge_mode, std::uint32_t key);
  // Edge mode with runs found before.
  explicit TransparencyRows(std::shared_ptr<const EdgeRuns> runs);

  // The colour that counts as transparent: the key, or the background.
  std::uint32_t colour() const { return colour_; }

  // out[k] = all ones where pixel (i0 + k, j) is transparent, else 0, for
  // k < n; `row` is image row j from i0 on.
  void Fill(int j, const std::uint32_t* row, int i0, int n, std::uint32_t* out) const;

  // Edge mode only: calls span(b, e) for each run [b, e) of opaque pixels
  // of row j within [i0, i0 + n), in columns counted from i0.
  template <class Span>
  void ForOpaqueSpans(int j, int i0, int n, Span span) const {
    const std::vector<EdgeRuns::Run>& runs = edge_->runs;
    const std::uint32_t end = edge_->first[std::size_t(j) + 1];
    int at = i0;
    for (std::uint32_t r = edge_->first[std::size_t(j)]; r < end && at < i0 + n; ++r) {
      const int b = runs[r].begin < i0 ? i0 : runs[r].begin;
      if (b > at) span(at - i0, (b < i0 + n ? b : i0 + n) - i0);
      if (runs[r].end > at) at = runs[r].end;
    }
    if (at < i0 + n) span(at - i0, n);
  }

private:
  std::shared_ptr<const EdgeRuns> edge_; // edge mode only
  std::uint32_t colour_;
};

} // namespace DrawEffect::detail
