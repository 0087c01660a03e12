// The PNG writer: what it writes reads back the same, with or without
// alpha, and a file it cannot write gives a reason.
#include "platform/media/png_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/platform/media/expected_pixels.h"

namespace media {
namespace {

TEST(PngWriter, WritesWhatReadsBack) {
  const std::uint32_t pixels[] = {0x80FF0000, 0x0000FF00, 0xFF0000FF, 0x12345678, 0xFFFFFFFF, 0x00000000};
  const std::string path = std::string(LN_TEST_BINARY_DIR) + "/written.png";
  for (PngChannels channels : {PngChannels::Rgb, PngChannels::Rgba}) {
    ASSERT_EQ(WritePngFile(path, pixels, 3, 2, channels), "");
    const DecodedBitmap d = DecodePng(ReadAll(path), 6, PngAlpha::Keep);
    ASSERT_NE(d.bitmap, nullptr) << d.why;
    ExpectedPixels want{3, 2, {}};
    for (std::uint32_t p : pixels) want.pixels.push_back(channels == PngChannels::Rgba ? p : p | 0xFF000000);
    EXPECT_TRUE(SamePixels(d.bitmap, d.width, d.height, want));
    gdi::DeleteObject(d.bitmap);
  }
  std::filesystem::remove(path);
  EXPECT_NE(WritePngFile(std::string(LN_TEST_BINARY_DIR) + "/no/such/folder.png", pixels, 3, 2), "");
  EXPECT_NE(WritePngFile(path, pixels, 0, 2), "");
}

} // namespace
} // namespace media
