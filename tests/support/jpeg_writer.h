// JPEG files for tests, written with libjpeg (the game only reads them).
#pragma once

#include <cstdint>
#include <string>

namespace test_support {

// pixels: width x height rows top-down, 0x00RRGGBB (the top byte ignored);
// quality 1-100. The file's bytes.
std::string JpegBytes(const std::uint32_t* pixels, int width, int height, int quality);
// cmyk: width x height pixels of four bytes, stored as given under Adobe's
// marker (whose convention is inverted ink: 255 none, 0 full), at quality 100.
std::string AdobeCmykJpegBytes(const unsigned char* cmyk, int width, int height);
bool WriteJpegFile(const std::string& path, const std::uint32_t* pixels, int width, int height, int quality);

} // namespace test_support
