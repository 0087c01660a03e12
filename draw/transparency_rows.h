// Which pixels of an image count as transparent under the library's mask
// rule, row by row, for the one-pass paths: the key colour (mask_mode -1), or
// the background connected to the image's border (what BuildEdgeMask marks).
// Internal to draw/.
#pragma once

#include <cstdint>
#include <vector>

namespace DrawEffect::detail {

// Rows of an image of width x height, 0x00RRGGBB words (the top byte is
// ignored); row(j) must stay valid until the next call.
class ImageRows {
public:
  virtual ~ImageRows() = default;
  virtual const std::uint32_t* Row(int j) = 0;
};

class TransparencyRows {
public:
  // Key mode reads nothing now. Edge mode reads every row once: the
  // background is pixel (0, 0), and its areas touching the border, joined
  // through horizontal and vertical neighbours, are transparent.
  TransparencyRows(int width, int height, ImageRows& image, bool edge_mode, std::uint32_t key);

  // The colour that counts as transparent: the key, or the background.
  std::uint32_t colour() const { return colour_; }

  // out[k] = all ones where pixel (i0 + k, j) is transparent, else 0, for
  // k < n; `row` is image row j from i0 on.
  void Fill(int j, const std::uint32_t* row, int i0, int n, std::uint32_t* out) const;

  // Edge mode only: calls span(b, e) for each run [b, e) of opaque pixels
  // of row j within [i0, i0 + n), in columns counted from i0.
  template <class Span>
  void ForOpaqueSpans(int j, int i0, int n, Span span) const {
    int at = i0;
    for (std::uint32_t r = first_[std::size_t(j)]; r < first_[std::size_t(j) + 1] && at < i0 + n; ++r) {
      const int b = runs_[r].begin < i0 ? i0 : runs_[r].begin;
      if (b > at) span(at - i0, (b < i0 + n ? b : i0 + n) - i0);
      if (runs_[r].end > at) at = runs_[r].end;
    }
    if (at < i0 + n) span(at - i0, n);
  }

private:
  struct Run {
    int begin, end; // columns [begin, end)
  };
  void BuildEdgeRuns(int width, int height, ImageRows& image);

  bool edge_mode_;
  std::uint32_t colour_;
  std::vector<Run> runs_;            // the transparent runs, row after row
  std::vector<std::uint32_t> first_; // row j's runs are runs_[first_[j] .. first_[j + 1])
};

// out[k] = all ones where (row[k] & 0xFFFFFF) == colour.
void MarkEqual(const std::uint32_t* row, int n, std::uint32_t colour, std::uint32_t* out);

} // namespace DrawEffect::detail
