// The nearest-neighbour enlargement that presents a window at a whole
// scale, shared by every backend: one rectangle of a window's pixels
// handed to the row kernel of platform/gdi/rows/enlarge_rows.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/backend/backend.h"
#include "platform/gdi/rows/enlarge_rows.h"

namespace backend {
namespace enlarge_detail {

inline const std::uint32_t* SourceRow(const std::uint32_t* src, int stride_bytes, int y, int x) {
  return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const unsigned char*>(src) +
                                                static_cast<std::ptrdiff_t>(y) * stride_bytes) +
         x;
}
} // namespace enlarge_detail

// The reference: every destination pixel read from its source pixel.
inline void EnlargeRectReference(const std::uint32_t* src, int src_stride_bytes, Rect r, int scale, std::uint32_t* dst,
                                 int dst_stride_bytes) {
  gdi::rows::ReferenceEnlargeBlock(enlarge_detail::SourceRow(src, src_stride_bytes, r.y, r.x), src_stride_bytes,
                                   r.width, r.height, scale, dst, dst_stride_bytes);
}

// Copies rectangle `r` of `src` (0x00RRGGBB, client pixels) enlarged `scale`
// times to `dst`, whose (0, 0) is the enlarged rectangle's top left pixel.
// `r` must lie inside `src`; `dst` must hold r.width*scale x r.height*scale.
// The whole rectangle is one call of the row kernels.
inline void EnlargeRect(const std::uint32_t* src, int src_stride_bytes, Rect r, int scale, std::uint32_t* dst,
                        int dst_stride_bytes) {
  gdi::rows::EnlargeBlock(enlarge_detail::SourceRow(src, src_stride_bytes, r.y, r.x), src_stride_bytes, r.width,
                          r.height, scale, dst, dst_stride_bytes);
}

} // namespace backend
