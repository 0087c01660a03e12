// The PNG decoder (libpng) against another decoder's pixels (expected/) on
// the pixel layouts PNG allows: interlaced truecolour, palettes of 256 and 4
// colours, 16-bit grey, grey and colour with alpha (dropped, not
// composited). The files in pngs/ are a generated 13 x 11 pattern converted
// by ImageMagick.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/media/decoders.h"
#include "tests/platform/media/expected_pixels.h"

namespace media {
namespace {

namespace fs = std::filesystem;

TEST(PngDecoder, AgreesWithAnotherDecoderOnEveryPixelLayout) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(LN_TEST_SOURCE_DIR) / "pngs")) {
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    const std::string bytes = ReadAll(entry.path());
    const DecodedBitmap ours = DecodePng(bytes, 1 << 20);
    ASSERT_NE(ours.bitmap, nullptr) << ours.why;
    EXPECT_TRUE(SamePixels(ours.bitmap, ours.width, ours.height, ReadExpected(entry.path().filename().string())));
    gdi::DeleteObject(ours.bitmap);
  }
  EXPECT_EQ(files, 6);
}

TEST(PngDecoder, RefusesWhatItCannotReadOrMayNotHold) {
  const std::string good = ReadAll(fs::path(LN_TEST_SOURCE_DIR) / "pngs" / "interlaced.png");
  struct Case {
    const char* name;
    std::string bytes;
    std::int64_t max_pixels;
  } cases[] = {
      {"cut in the image data", good.substr(0, good.size() / 2), 1 << 20},
      {"cut in the header", good.substr(0, 20), 1 << 20},
      {"a damaged header CRC", good.substr(0, 29) + "\xFF" + good.substr(30), 1 << 20},
      {"larger than allowed", good, 13 * 11 - 1},
  };
  for (const Case& c : cases) {
    const DecodedBitmap d = DecodePng(c.bytes, c.max_pixels);
    EXPECT_EQ(d.bitmap, nullptr) << c.name;
    EXPECT_NE(d.why, "") << c.name;
  }
}

} // namespace
} // namespace media
