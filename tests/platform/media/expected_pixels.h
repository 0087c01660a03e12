// The pixels a test picture must decode to, from expected/ (see its README):
// 0x00RRGGBB rows top-down.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/media/decoders.h"

namespace media {

// Loads a reference picture as 0x00RRGGBB words and compares a decoded bitmap with it, with gtest
// results that carry the details. ReadExpected takes its bytes from ReadAll, which gives an empty
// string for a file it cannot open, and parses them as PPM or passes them to DecodePng. SamePixels
// only reads the bitmap, so its caller still deletes it, while Refused deletes one that should not
// exist.
inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct ExpectedPixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};

// expected/<name>.ppm, else expected/<name>.png; empty when neither reads.
inline ExpectedPixels ReadExpected(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(LN_TEST_SOURCE_DIR) / "expected";
  ExpectedPixels e;
  const std::string ppm = ReadAll(dir / (name + ".ppm"));
  if (!ppm.empty()) {
    std::istringstream in(ppm);
    std::string magic;
    int maxval = 0;
    in >> magic >> e.width >> e.height >> maxval;
    // One whitespace byte ends the header. Skipping more would lose samples whose value happens to
    // be that of a space or a newline.
    in.get();
    if (magic != "P6" || maxval != 255) return {};
    const auto at = std::size_t(in.tellg());
    if (ppm.size() - at < std::size_t(e.width) * std::size_t(e.height) * 3) return {};
    for (std::size_t i = 0; i < std::size_t(e.width) * std::size_t(e.height); ++i) {
      const auto* p = reinterpret_cast<const unsigned char*>(ppm.data() + at + 3 * i);
      e.pixels.push_back(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
    }
    return e;
  }
  const DecodedBitmap png = DecodePng(ReadAll(dir / (name + ".png")), std::int64_t(1) << 24);
  if (!png.bitmap) return {};
  e.width = png.width;
  e.height = png.height;
  for (int y = 0; y < png.height; ++y)
    e.pixels.insert(e.pixels.end(), ColourRow(png.bitmap, y), ColourRow(png.bitmap, y) + png.width);
  gdi::DeleteObject(png.bitmap);
  return e;
}

// The first pixel where a decoded bitmap differs, or success.
inline ::testing::AssertionResult SamePixels(gdi::HBITMAP bitmap, int width, int height, const ExpectedPixels& e) {
  // The sizes must match before the loops run, since they index e.pixels by width and height.
  if (width != e.width || height != e.height)
    return ::testing::AssertionFailure() << width << " x " << height << " against " << e.width << " x " << e.height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The whole word is compared, top byte included, so a bitmap that carries alpha needs an
      // expectation with the same alpha.
      const std::uint32_t ours = ColourRow(bitmap, y)[x], theirs = e.pixels[std::size_t(y) * std::size_t(width) + x];
      if (ours != theirs)
        return ::testing::AssertionFailure()
               << "first differing pixel at " << x << "," << y << ": " << std::hex << ours << " against " << theirs;
    }
  return ::testing::AssertionSuccess();
}

// A refusal: no bitmap, and a reason.
inline ::testing::AssertionResult Refused(const DecodedBitmap& d) {
  if (d.bitmap) {
    // Freed here because a test that expects a refusal does not delete; d.bitmap must not be used
    // afterwards.
    gdi::DeleteObject(d.bitmap);
    return ::testing::AssertionFailure() << "decoded " << d.width << " x " << d.height;
  }
  if (d.why.empty()) return ::testing::AssertionFailure() << "refused without a reason";
  return ::testing::AssertionSuccess() << d.why;
}

} // namespace media
