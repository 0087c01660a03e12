// The JPEG decoder against libjpeg used the plain way (the same library
// decodes the same file the same), on four-colour files, and on damaged
// files, which it must refuse with a reason instead of exiting or printing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/media/decoders.h"
#include "tests/platform/media/expected_pixels.h"
#include "tests/support/jpeg_writer.h"

// After our headers: jmorecfg.h defines TRUE and FALSE as macros.
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace media {
namespace {

constexpr std::int64_t kAnySize = std::int64_t(1) << 24;

// Decoded to RGB with libjpeg's defaults, the way its manual shows.
ExpectedPixels PlainDecode(const std::string& bytes) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err); // the files are good ones
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  ExpectedPixels e{int(cinfo.output_width), int(cinfo.output_height), {}};
  std::vector<JSAMPLE> row(std::size_t(e.width) * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[] = {row.data()};
    jpeg_read_scanlines(&cinfo, rows, 1);
    for (int x = 0; x < e.width; ++x)
      e.pixels.push_back(std::uint32_t(row[3 * x]) << 16 | std::uint32_t(row[3 * x + 1]) << 8 | row[3 * x + 2]);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return e;
}

std::vector<std::uint32_t> Pattern(int w, int h) {
  std::vector<std::uint32_t> p;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.push_back(std::uint32_t(x * 255 / w) << 16 | std::uint32_t(y * 255 / h) << 8 | 0x60);
  return p;
}

TEST(JpegDecoder, GivesWhatLibjpegGives) {
  for (auto [w, h, quality] : {std::tuple{37, 23, 90}, {64, 64, 100}, {1, 1, 50}, {300, 17, 10}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + " at " + std::to_string(quality));
    const std::string jpeg = test_support::JpegBytes(Pattern(w, h).data(), w, h, quality);
    const DecodedBitmap d = DecodeJpeg(jpeg, kAnySize);
    ASSERT_NE(d.bitmap, nullptr) << d.why;
    EXPECT_TRUE(SamePixels(d.bitmap, d.width, d.height, PlainDecode(jpeg)));
    gdi::DeleteObject(d.bitmap);
  }
  // One colour survives compression exactly.
  const std::vector<std::uint32_t> grey(16 * 8, 0x808080);
  const DecodedBitmap d = DecodeJpeg(test_support::JpegBytes(grey.data(), 16, 8, 100), kAnySize);
  ASSERT_NE(d.bitmap, nullptr) << d.why;
  EXPECT_TRUE(SamePixels(d.bitmap, 16, 8, {16, 8, grey}));
  gdi::DeleteObject(d.bitmap);
}

// Adobe's four-colour files store inverted ink: red is no cyan (255), full
// magenta and yellow (0), no black (255).
TEST(JpegDecoder, FourColourFilesBecomeTheirColours) {
  const unsigned char cmyk[] = {255, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 0, 255, 255, 0, 255};
  std::vector<unsigned char> block; // 8 x 8 of each, so that every block is one colour
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 32; ++x) block.insert(block.end(), cmyk + 4 * (x / 8), cmyk + 4 * (x / 8) + 4);
  const DecodedBitmap d = DecodeJpeg(test_support::AdobeCmykJpegBytes(block.data(), 32, 8), kAnySize);
  ASSERT_NE(d.bitmap, nullptr) << d.why;
  for (auto [x, rgb] : {std::pair{0, 0xFF0000u}, {8, 0xFFFFFFu}, {16, 0x000000u}, {24, 0xFFFF00u}})
    EXPECT_EQ(ColourRow(d.bitmap, 4)[x], rgb) << x;
  gdi::DeleteObject(d.bitmap);
}

TEST(JpegDecoder, RefusesDamagedFilesWithAReason) {
  const std::string good = test_support::JpegBytes(Pattern(64, 64).data(), 64, 64, 90);
  const std::size_t scan = good.find("\xFF\xDA");
  ASSERT_NE(scan, std::string::npos);
  std::string bad_table = good;
  bad_table[good.find("\xFF\xC4") + 4] = char(0x7F); // a Huffman table of an impossible class
  struct Case {
    const char* name;
    std::string bytes;
    std::int64_t max_pixels;
    const char* why; // a part of the reason
  } cases[] = {
      {"cut in the image data", good.substr(0, good.size() / 2), kAnySize, "truncated"},
      {"cut before the image data", good.substr(0, scan), kAnySize, ""},
      {"cut in the header", good.substr(0, 30), kAnySize, ""},
      {"a bad table", bad_table, kAnySize, ""},
      {"no JPEG at all", "\xFF\xD8\xFF" + std::string(200, 'x'), kAnySize, ""},
      {"larger than allowed", good, 64 * 64 - 1, "larger than allowed"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    const DecodedBitmap d = DecodeJpeg(c.bytes, c.max_pixels);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.name;
    EXPECT_NE(d.why.find(c.why), std::string::npos) << c.name << ": " << d.why;
    EXPECT_TRUE(Refused(d)) << c.name;
  }
}

} // namespace
} // namespace media
