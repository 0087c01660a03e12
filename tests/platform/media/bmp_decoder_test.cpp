// The BMP decoder (SDL's reader) on the layouts BMP files have: palettes of
// 1, 4 and 8 bits, rows bottom-up and top-down, RLE8 and RLE4, 24 bits with
// padded rows, 32 bits with bit fields; and damaged files it must refuse.
#include <gtest/gtest.h>

#include "platform/media/decoders.h"
#include "tests/platform/media/dib_builder.h"
#include "tests/platform/media/expected_pixels.h"

namespace media {
namespace {

using dib::Info;

constexpr std::int64_t kAnySize = std::int64_t(1) << 24;

TEST(BmpDecoder, EveryLayoutGivesItsPixels) {
  const std::vector<std::uint32_t> colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  auto palette = [&](std::size_t n) {
    std::vector<std::uint32_t> p = colours;
    p.resize(n, 0x808080);
    return p;
  };
  // RLE8, bottom row first: a run of four 1s; then three literal indices
  // (padded to a word), a run of one 0; each row closed, then the bitmap.
  const std::string rle8("\x04\x01\x00\x00"
                         "\x00\x03\x02\x03\x01\x00\x01\x00\x00\x00\x00\x01",
                         16);
  const std::string rle4("\x04\x12\x00\x01", 4); // 1, 2, 1, 2
  // Bit fields: the three masks follow the header where a palette would.
  const std::vector<std::uint32_t> masks = {0x000000FF, 0x0000FF00, 0x00FF0000}; // R in the low byte
  std::string bitfields;
  for (std::uint32_t p : {0x00332211u, 0x00665544u}) dib::Le(bitfields, p, 4);
  struct Case {
    const char* name;
    std::string file;
    ExpectedPixels want;
  } cases[] = {
      {"8 bits bottom-up",
       dib::Bmp({2, 2, 8, 0, palette(256)}, dib::PixelRows({{0, 1}, {2, 3}}, 8)),
       {2, 2, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}}},
      {"8 bits top-down",
       dib::Bmp({2, -2, 8, 0, palette(256)}, std::string("\x00\x01\0\0\x02\x03\0\0", 8)),
       {2, 2, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}}},
      {"4 bits, odd width",
       dib::Bmp({3, 1, 4, 0, palette(16)}, dib::PixelRows({{3, 2, 1}}, 4)),
       {3, 1, {0x0000FF, 0x00FF00, 0xFF0000}}},
      {"1 bit", dib::Bmp({3, 1, 1, 0, palette(2)}, dib::PixelRows({{1, 0, 1}}, 1)), {3, 1, {0xFF0000, 0, 0xFF0000}}},
      {"RLE8",
       dib::Bmp({4, 2, 8, 1, palette(256)}, rle8),
       {4, 2, {0x00FF00, 0x0000FF, 0xFF0000, 0x000000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000}}},
      {"RLE4", dib::Bmp({4, 1, 4, 2, palette(16)}, rle4), {4, 1, {0xFF0000, 0x00FF00, 0xFF0000, 0x00FF00}}},
      {"24 bits, rows padded",
       dib::Bmp({3, 2, 24}, dib::PixelRows({{0x102030, 0x405060, 0x708090}, {1, 2, 3}}, 24)),
       {3, 2, {0x102030, 0x405060, 0x708090, 1, 2, 3}}},
      {"32 bits with bit fields", dib::Bmp({2, 1, 32, 3, masks}, bitfields), {2, 1, {0x112233, 0x445566}}},
  };
  for (const Case& c : cases) {
    const DecodedBitmap d = DecodeBmp(c.file, kAnySize);
    ASSERT_NE(d.bitmap, nullptr) << c.name << ": " << d.why;
    EXPECT_TRUE(SamePixels(d.bitmap, d.width, d.height, c.want)) << c.name;
    gdi::DeleteObject(d.bitmap);
  }
}

TEST(BmpDecoder, RefusesDamagedFiles) {
  const std::string good = dib::Bmp({4, 4, 24}, std::string(4 * 12, '\x40'));
  struct Case {
    const char* name;
    std::string bytes;
    std::int64_t max_pixels;
  } cases[] = {
      {"cut in the pixels", good.substr(0, good.size() - 5), kAnySize},
      {"cut in the header", good.substr(0, 30), kAnySize},
      {"7 bits a pixel", dib::Bmp({4, 4, 7}, std::string(64, '\0')), kAnySize},
      {"garbage after the signature", "BM" + std::string(60, 'x'), kAnySize},
      {"larger than allowed", good, 15},
  };
  for (const Case& c : cases) EXPECT_TRUE(Refused(DecodeBmp(c.bytes, c.max_pixels))) << c.name;
}

} // namespace
} // namespace media
