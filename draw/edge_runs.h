// The background areas of an image that touch its border, as runs of
// columns row by row: what BuildEdgeMask marks transparent, found in one
// pass over the rows. Internal to draw/.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace DrawEffect::detail {

// Rows of an image of width x height, 0x00RRGGBB words (the top byte is
// ignored); row(j) must stay valid until the next call.
class ImageRows {
public:
  virtual ~ImageRows() = default;
  virtual const std::uint32_t* Row(int j) = 0;
};

// The transparent runs of an image under the edge rule: the background is
// pixel (0, 0), and its areas touching the border, joined through horizontal
// and vertical neighbours, are transparent.
struct EdgeRuns {
  struct Run {
    int begin, end; // columns [begin, end)
  };
  std::uint32_t colour = 0;         // the background
  std::vector<Run> runs;            // row after row
  std::vector<std::uint32_t> first; // row j's runs are runs[first[j] .. first[j + 1])
};

// Told each opaque span of an image while its runs are found: `row` is image
// row j, the span its columns [begin, end). The spans of other colours come
// as each row is read; the background's areas enclosed by the figure at the
// end, when they are known, with the row read again.
class OpaqueSpans {
public:
  virtual ~OpaqueSpans() = default;
  virtual void Span(int j, const std::uint32_t* row, int begin, int end) = 0;
};

// Reads every row once (and the rows of enclosed areas again, for `opaque`).
std::shared_ptr<const EdgeRuns> FindEdgeRuns(int width, int height, ImageRows& image, OpaqueSpans* opaque = nullptr);

} // namespace DrawEffect::detail
