// The nearest-neighbour enlargement that presents a window at a whole
// scale, shared by every backend; the loop for the common scales beside
// the plain one it must equal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/backend/backend.h"

namespace backend {
namespace enlarge_detail {

inline const std::uint32_t* SourceRow(const std::uint32_t* src, int stride_bytes, int y, int x) {
  return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const unsigned char*>(src) +
                                                static_cast<std::ptrdiff_t>(y) * stride_bytes) +
         x;
}
inline std::uint32_t* DestRow(std::uint32_t* dst, int stride_bytes, int y) {
  return reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(dst) +
                                          static_cast<std::ptrdiff_t>(y) * stride_bytes);
}

inline void WidenRowAny(const std::uint32_t* in, int n, int scale, std::uint32_t* out) {
  for (int x = 0; x < n; ++x)
    for (int k = 0; k < scale; ++k) out[x * scale + k] = in[x];
}

// One source row widened; the scale known when compiled, so the stores unroll.
template <int S>
void WidenRow(const std::uint32_t* in, int n, std::uint32_t* out) {
  for (int x = 0; x < n; ++x)
    for (int k = 0; k < S; ++k) out[x * S + k] = in[x];
}

} // namespace enlarge_detail

// The reference: every destination pixel read from its source pixel.
inline void EnlargeRectReference(const std::uint32_t* src, int src_stride_bytes, Rect r, int scale, std::uint32_t* dst,
                                 int dst_stride_bytes) {
  for (int y = 0; y < r.height * scale; ++y) {
    const std::uint32_t* in = enlarge_detail::SourceRow(src, src_stride_bytes, r.y + y / scale, r.x);
    std::uint32_t* out = enlarge_detail::DestRow(dst, dst_stride_bytes, y);
    for (int x = 0; x < r.width * scale; ++x) out[x] = in[x / scale];
  }
}

// Copies rectangle `r` of `src` (0x00RRGGBB, client pixels) enlarged `scale`
// times to `dst`, whose (0, 0) is the enlarged rectangle's top left pixel.
// `r` must lie inside `src`; `dst` must hold r.width*scale x r.height*scale.
// Each source row is widened once; the other rows of its band are copies.
inline void EnlargeRect(const std::uint32_t* src, int src_stride_bytes, Rect r, int scale, std::uint32_t* dst,
                        int dst_stride_bytes) {
  using namespace enlarge_detail;
  const std::size_t row_bytes = static_cast<std::size_t>(r.width) * scale * sizeof(std::uint32_t);
  for (int y = 0; y < r.height; ++y) {
    const std::uint32_t* in = SourceRow(src, src_stride_bytes, r.y + y, r.x);
    std::uint32_t* first = DestRow(dst, dst_stride_bytes, y * scale);
    switch (scale) {
    case 1: std::memcpy(first, in, row_bytes); continue;
    case 2: WidenRow<2>(in, r.width, first); break;
    case 3: WidenRow<3>(in, r.width, first); break;
    case 4: WidenRow<4>(in, r.width, first); break;
    default: WidenRowAny(in, r.width, scale, first); break;
    }
    for (int k = 1; k < scale; ++k) std::memcpy(DestRow(dst, dst_stride_bytes, y * scale + k), first, row_bytes);
  }
}

} // namespace backend
