// The nearest-neighbour rule of StretchBlt, shared with code that reads
// bitmaps straight (the drawing library's one-pass draws), so that both pick
// the same source pixel for every destination pixel.
#pragma once

namespace gdi {

// The source offset (0 .. src_extent - 1) that destination offset k
// (0 .. dest_extent - 1) reads: the source pixel under the destination
// pixel's centre. Extents are magnitudes; 128-bit, since offsets and extents
// may each come near 2^32.
inline long long StretchSourceOffset(long long k, long long dest_extent, long long src_extent) {
  if (dest_extent == src_extent) return k;
  return (long long)((__int128(2 * k + 1) * src_extent) / (2 * __int128(dest_extent)));
}

} // namespace gdi
