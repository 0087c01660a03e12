// A block of pixels enlarged a whole number of times, nearest neighbour:
// how a window is presented at its scale. The whole block is one call, so
// a small rectangle (a typed character) pays for one dispatch, not one a
// row.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gdi::rows {

// Destination pixel (x, y) becomes source pixel (x / scale, y / scale), top
// byte and all, for x < width * scale and y < height * scale; nothing else
// of dst is written. Strides are in bytes; the blocks must not overlap.
// Nothing happens unless width, height and scale are all at least 1.
void EnlargeBlock(const std::uint32_t* src, std::ptrdiff_t src_stride_bytes, int width, int height, int scale,
                  std::uint32_t* dst, std::ptrdiff_t dst_stride_bytes);
// The same a pixel at a time: the reference.
void ReferenceEnlargeBlock(const std::uint32_t* src, std::ptrdiff_t src_stride_bytes, int width, int height, int scale,
                           std::uint32_t* dst, std::ptrdiff_t dst_stride_bytes);

} // namespace gdi::rows
