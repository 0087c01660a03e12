// The decoders this project calls directly: libpng for PNG and giflib for
// GIF. Each writes straight into a new 32-bit gdi bitmap (0x00RRGGBB, alpha
// dropped) and refuses, without printing anything, what it cannot read or
// what is larger than max_pixels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gdi/gdi.h"

namespace media {

struct DecodedBitmap {
  gdi::HBITMAP bitmap = nullptr; // nullptr: refused, why says why
  int width = 0;
  int height = 0;
  std::string why;
};

DecodedBitmap DecodePng(std::string_view bytes, std::int64_t max_pixels);
// The first frame on its logical screen; pixels the frame leaves out,
// transparent ones included, take the screen's background colour.
DecodedBitmap DecodeGif(std::string_view bytes, std::int64_t max_pixels);

// A 32-bit bitmap of width x height, and the address of row y of it.
gdi::HBITMAP NewColourBitmap(int width, int height);
std::uint32_t* ColourRow(gdi::HBITMAP bitmap, int y);

} // namespace media
