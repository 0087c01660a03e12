// The picture decoders: libpng for PNG, giflib for GIF, libjpeg for JPEG,
// SDL's reader for BMP and our own for ICO. Each writes into a new 32-bit gdi
// bitmap (0x00RRGGBB, alpha dropped unless said otherwise) and refuses,
// without printing anything, what it cannot read or what is larger than
// max_pixels.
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

enum class PngAlpha { Drop, Keep }; // Keep: 0xAARRGGBB, opaque where the file has no alpha
DecodedBitmap DecodePng(std::string_view bytes, std::int64_t max_pixels, PngAlpha alpha = PngAlpha::Drop);
// The first frame on its logical screen; pixels the frame leaves out,
// transparent ones included, take the screen's background colour.
DecodedBitmap DecodeGif(std::string_view bytes, std::int64_t max_pixels);
DecodedBitmap DecodeJpeg(std::string_view bytes, std::int64_t max_pixels);
DecodedBitmap DecodeBmp(std::string_view bytes, std::int64_t max_pixels);
// The image of an ICO file an icon is made from (see ico_decoder.cpp), as
// 0xAARRGGBB: alpha below 128 is transparent.
DecodedBitmap DecodeIco(std::string_view bytes, std::int64_t max_pixels);

// The end of a decode that long-jumps on errors: on success the bitmap
// becomes the result's, else it is released and why is the reason.
DecodedBitmap FinishDecode(bool decoded, gdi::HBITMAP bitmap, DecodedBitmap out, const char* why);

// A 32-bit bitmap of width x height, and the address of row y of it.
gdi::HBITMAP NewColourBitmap(int width, int height);
std::uint32_t* ColourRow(gdi::HBITMAP bitmap, int y);

} // namespace media
