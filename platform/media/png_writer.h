// Writing pixels as a PNG file with libpng: the screenshots, the headless
// backend's window images, and the pictures tests and tools make.
#pragma once

#include <cstdint>
#include <string>

namespace media {

enum class PngChannels {
  Rgb,  // 8-bit RGB; the top byte of each pixel is ignored
  Rgba, // 8-bit RGBA; the top byte is the alpha
};

// pixels: width x height rows top-down, 0xAARRGGBB. An existing file is
// replaced. The reason on failure, empty on success.
std::string WritePngFile(const std::string& path, const std::uint32_t* pixels, int width, int height,
                         PngChannels channels = PngChannels::Rgb);

// The same PNG in memory, for a writer that puts it in place itself; empty
// with the reason in *error on failure.
std::string EncodePng(const std::uint32_t* pixels, int width, int height, std::string* error,
                      PngChannels channels = PngChannels::Rgb);

} // namespace media
