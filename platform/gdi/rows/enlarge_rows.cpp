// The enlargement of enlarge_loops.h, built for each vector set, the plain
// loop of the scales it leaves, and the reference beside them.
#include "platform/gdi/rows/enlarge_rows.h"

#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/gdi/rows/intrinsics.h"
#include "platform/gdi/rows/vector_set.h"

namespace gdi::rows {
namespace {

using Word = std::uint32_t;

struct EnlargeLoops {
  void (*block)(const Word* src, std::ptrdiff_t src_stride, int width, int height, int scale, Word* dst,
                std::ptrdiff_t dst_stride);
};

// Strides count bytes, so the step is made on a byte pointer and then cast back; adding the stride
// to a Word pointer would go four times too far. W may be const, and Byte follows it, so one
// template serves source and destination. A negative stride walks upwards.
template <class W>
W* RowAt(W* first, std::ptrdiff_t stride_bytes, std::ptrdiff_t y) {
  using Byte = std::conditional_t<std::is_const_v<W>, const unsigned char, unsigned char>;
  return reinterpret_cast<W*>(reinterpret_cast<Byte*>(first) + y * stride_bytes);
}

// Any scale: each source row widened into the first row of its band, the
// band's other rows copies of it.
void PlainBlock(const Word* src, std::ptrdiff_t src_stride, int width, int height, int scale, Word* dst,
                std::ptrdiff_t dst_stride) {
  // The pixels written in a destination row, not its stride, so bytes between rows keep their
  // contents.
  const std::size_t row_bytes = std::size_t(width) * std::size_t(scale) * sizeof(Word);
  for (int y = 0; y < height; ++y) {
    const Word* in = RowAt(src, src_stride, y);
    Word* first = RowAt(dst, dst_stride, std::ptrdiff_t(y) * scale);
    if (scale == 1) {
      std::memcpy(first, in, row_bytes);
      continue;
    }
    // At scale 3, source pixels A B become A A A B B B.
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < scale; ++k) first[x * scale + k] = in[x];
    // Starts at 1 because row 0 is the copies' source and must be complete by now.
    for (int k = 1; k < scale; ++k) std::memcpy(RowAt(first, dst_stride, k), first, row_bytes);
  }
}

#define GDI_ROWS_LOOPS "platform/gdi/rows/enlarge_loops.h"
#include "platform/gdi/rows/each_set.h"
#undef GDI_ROWS_LOOPS

// Indexed by VectorSet; without the wide sets all three entries are the portable build, so the
// index stays valid.
constexpr const EnlargeLoops* kSets[] = GDI_ROWS_TABLES(kLoops);

} // namespace

void EnlargeBlock(const Word* src, std::ptrdiff_t src_stride_bytes, int width, int height, int scale, Word* dst,
                  std::ptrdiff_t dst_stride_bytes) {
  // Must come before the dispatch: PlainBlock turns width into a size_t, where a negative one
  // would become a huge copy length.
  if (width < 1 || height < 1 || scale < 1) return;
  kSets[int(VectorSetInUse())]->block(src, src_stride_bytes, width, height, scale, dst, dst_stride_bytes);
}

void ReferenceEnlargeBlock(const Word* src, std::ptrdiff_t src_stride_bytes, int width, int height, int scale,
                           Word* dst, std::ptrdiff_t dst_stride_bytes) {
  if (width < 1 || height < 1 || scale < 1) return;
  // Walks destination pixels and divides back to the source: at scale 2, rows 0 and 1 read source
  // row 0, rows 2 and 3 read row 1.
  for (int y = 0; y < height * scale; ++y) {
    const Word* in = RowAt(src, src_stride_bytes, y / scale);
    Word* out = RowAt(dst, dst_stride_bytes, y);
    for (int x = 0; x < width * scale; ++x) out[x] = in[x / scale];
  }
}

} // namespace gdi::rows
