// The GIF decoder (giflib) against another decoder's pixels (expected/) on
// good files (made by an image editor: 2, 4, 200 and 256 colours,
// interlaced, table resets), and on damaged ones, which it must refuse
// without reading out of bounds.
#include "platform/media/decoders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>

#include "tests/platform/media/expected_pixels.h"

namespace media {
namespace {

namespace fs = std::filesystem;

struct DeleteBitmap {
  void operator()(gdi::HBITMAP b) const { gdi::DeleteObject(b); }
};
using Bitmap = std::unique_ptr<std::remove_pointer_t<gdi::HBITMAP>, DeleteBitmap>;

constexpr std::int64_t kAnySize = std::int64_t(1) << 40;

TEST(GifDecoder, AgreesWithAnotherDecoderOnGoodFiles) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(LN_TEST_SOURCE_DIR) / "gifs")) {
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    const std::string bytes = ReadAll(entry.path());
    const DecodedBitmap d = DecodeGif(bytes, kAnySize);
    Bitmap ours(d.bitmap);
    ASSERT_TRUE(ours) << d.why;
    EXPECT_TRUE(SamePixels(ours.get(), d.width, d.height, ReadExpected(entry.path().filename().string())));
  }
  EXPECT_EQ(files, 4);
}

TEST(GifDecoder, RefusesDamagedFiles) {
  const std::string good = ReadAll(fs::path(LN_TEST_SOURCE_DIR) / "gifs" / "tiny2.gif");
  const std::string damaged[] = {
      ReadAll(fs::path(LN_TEST_SOURCE_DIR) / "inputs" / "gif_lzw_out_of_bounds"), // codes beyond the table
      good.substr(0, 20),                                                         // inside the colour table
      good.substr(0, good.size() - 8),                                            // inside the image data
      "GIF89a" + std::string(7, '\0') + ";",                                      // no image at all
      "GIF88a" + good.substr(6),
  };
  for (const std::string& bytes : damaged) {
    const DecodedBitmap d = DecodeGif(bytes, kAnySize);
    EXPECT_EQ(d.bitmap, nullptr);
    EXPECT_NE(d.why, "");
  }
  // A good file larger than allowed is refused before its pixels are made.
  const DecodedBitmap small = DecodeGif(good, 1);
  EXPECT_EQ(small.bitmap, nullptr);
  EXPECT_NE(small.why.find("larger"), std::string::npos) << small.why;
}

} // namespace
} // namespace media
