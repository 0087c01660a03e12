// The ICO reader: which image of the directory it takes, how each kind of
// image and its AND mask become 0xAARRGGBB pixels (alpha below 128 is
// transparent), and the files it must refuse without reading past their end.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/media/decoders.h"
#include "platform/media/png_writer.h"
#include "tests/platform/media/dib_builder.h"
#include "tests/platform/media/expected_pixels.h"

namespace media {
namespace {

using dib::Entry;
using dib::Info;
using dib::Rows;

// Builds icon files in memory from rows of pixels, decodes them with DecodeIco and compares the
// results word for word, alpha included. Files that must be read go through Decodes, which turns
// the wanted rows into ExpectedPixels and hands them to SamePixels with the bitmap. Files that
// must fail go straight to DecodeIco, and either Refused or explicit checks look at the missing
// bitmap and the reason.
constexpr std::int64_t kAnySize = std::int64_t(1) << 24;

// Needs at least one row, and rows of equal length, because the width is taken from the first row
// alone.
ExpectedPixels Pixels(const Rows& rows) {
  ExpectedPixels e{int(rows.front().size()), int(rows.size()), {}};
  for (const auto& r : rows) e.pixels.insert(e.pixels.end(), r.begin(), r.end());
  return e;
}

// ColourRow keeps the alpha the ICO reader leaves in the top byte.
::testing::AssertionResult Decodes(const std::string& ico, const Rows& want) {
  const DecodedBitmap d = DecodeIco(ico, kAnySize);
  if (!d.bitmap) return ::testing::AssertionFailure() << "refused: " << d.why;
  ::testing::AssertionResult same = SamePixels(d.bitmap, d.width, d.height, Pixels(want));
  // The comparison reads the bitmap, so its result is kept first and the bitmap deleted before
  // returning.
  gdi::DeleteObject(d.bitmap);
  return same;
}

// Fills the colour table up with black, or cuts it, to the given size: four colours and a size of
// 16 give twelve black entries at the end.
std::vector<std::uint32_t> Palette(std::vector<std::uint32_t> colours, std::size_t size) {
  colours.resize(size, 0);
  return colours;
}

// A set mask bit means transparent. In the first case index 0 (red) with mask 0 becomes
// 0xFFFF0000, and index 1 (green) with mask 1 becomes 0x0000FF00, which keeps its colour and loses
// only its alpha. With 32 bits, 0x7F405060 under mask 0 is raised to 0xFF405060, while 0x80708090
// under mask 1 stays as it is.
TEST(IcoDecoder, EachKindOfImageWithItsMask) {
  const auto rgbw = Palette({0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, 256);
  struct Case {
    const char* name;
    Info info;
    Rows rows, mask, want;
  } cases[] = {
      {"8 bits: the mask alone decides",
       {0, 0, 8, 0, rgbw},
       {{0, 1}, {2, 3}},
       {{0, 1}, {1, 0}},
       {{0xFFFF0000, 0x0000FF00}, {0x000000FF, 0xFFFFFFFF}}},
      {"4 bits, odd width",
       {0, 0, 4, 0, Palette(rgbw, 16)},
       {{1, 2, 3}, {3, 2, 1}},
       {{0, 0, 1}, {1, 0, 0}},
       {{0xFF00FF00, 0xFF0000FF, 0x00FFFFFF}, {0x00FFFFFF, 0xFF0000FF, 0xFF00FF00}}},
      {"1 bit",
       {0, 0, 1, 0, {0x000000, 0xFFFFFF}},
       {{0, 1, 1}, {1, 0, 0}},
       {{0, 0, 0}, {0, 0, 1}},
       {{0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF}, {0xFFFFFFFF, 0xFF000000, 0x00000000}}},
      {"an index past the colours used is black",
       {0, 0, 8, 0, {0xFF0000, 0x00FF00}, 2},
       {{0, 3}},
       {{0, 1}},
       {{0xFFFF0000, 0x00000000}}},
      {"24 bits, rows padded",
       {0, 0, 24},
       {{0x102030, 0x405060, 0x708090}},
       {{1, 0, 0}},
       {{0x00102030, 0xFF405060, 0xFF708090}}},
      {"32 bits: masked pixels keep their alpha, the others are opaque",
       {0, 0, 32},
       {{0x00102030, 0x7F405060}, {0x80708090, 0xFFA0B0C0}},
       {{1, 0}, {1, 1}},
       {{0x00102030, 0xFF405060}, {0x80708090, 0xFFA0B0C0}}},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(Decodes(dib::Ico({{0, dib::IconImage(c.info, c.rows, c.mask)}}), c.want)) << c.name;
}

// Both images are one pixel of 32 bits, so only the number in the directory entry can decide, and
// the colour that comes out tells which entry was taken.
TEST(IcoDecoder, TakesTheImageWithTheMostColoursTheFirstOfEquals) {
  const std::string red = dib::IconImage({0, 0, 32}, {{0xFFFF0000}}, {{0}});
  const std::string blue = dib::IconImage({0, 0, 32}, {{0xFF0000FF}}, {{0}});
  EXPECT_TRUE(Decodes(dib::Ico({{16, red}, {0, blue}}), {{0xFF0000FF}})) << "0 counts as 256";
  EXPECT_TRUE(Decodes(dib::Ico({{16, red}, {4, blue}}), {{0xFFFF0000}}));
  EXPECT_TRUE(Decodes(dib::Ico({{0, red}, {0, blue}}), {{0xFFFF0000}}));
}

// The alphas lie on both sides of 128 and must come back unchanged: 0x7F stays 0x7F, where a
// 32-bit image with a clear mask bit would give 0xFF. The PNG goes through a file because
// WritePngFile writes to a path.
TEST(IcoDecoder, APngImageKeepsItsAlpha) {
  const std::uint32_t rgba[] = {0xFF102030, 0x00405060, 0x7F708090, 0x80A0B0C0};
  const std::string path = std::string(LN_TEST_BINARY_DIR) + "/ico_entry.png";
  ASSERT_EQ(WritePngFile(path, rgba, 2, 2, PngChannels::Rgba), "");
  EXPECT_TRUE(Decodes(dib::Ico({{0, ReadAll(path)}}), {{rgba[0], rgba[1]}, {rgba[2], rgba[3]}}));
  std::filesystem::remove(path);
}

TEST(IcoDecoder, RefusesWhatItCannotRead) {
  const Rows rows = {{0xFF102030, 0xFF405060}}, mask = {{0, 0}};
  const std::string good = dib::IconImage({0, 0, 32}, rows, mask);
  // Builds an icon that differs from the good one only in the header fields that the change sets,
  // so a refusal can be put down to them.
  auto with = [&](auto change) {
    Info info{0, 0, 32};
    change(info);
    return dib::Ico({{0, dib::IconImage(info, rows, mask)}});
  };
  std::string negative = dib::Ico({{0, good}});
  // The image follows 6 bytes of file header and 16 of directory entry. Its height starts at byte
  // 8, low byte first, so byte 3 of it is the top one.
  negative[6 + 16 + 8 + 3] = char(0xFF); // the height's top byte: -2^24 + 2
  std::string past_end = dib::Ico({{0, good}});
  // With one entry the image starts at 6 + 16 = 22; an offset of 200 lies beyond this small file.
  past_end[6 + 12] = char(200); // the image offset
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"no image", dib::Ico({})},
      {"the mask cut short", dib::Ico({{0, good}}).substr(0, 6 + 16 + good.size() - 1)},
      {"the header cut short", dib::Ico({{0, good}}).substr(0, 6 + 16 + 20)},
      {"the image past the end", past_end},
      {"16 bits", with([](Info& i) { i.bits = 16; })},
      {"compressed", with([](Info& i) { i.compression = 1; })},
      {"an older header", with([](Info& i) { i.size = 12; })},
      {"a palette of 300 colours", with([](Info& i) { i.bits = 8, i.colours_used = 300; })},
      {"a negative height", negative},
  };
  for (const Case& c : cases) EXPECT_TRUE(Refused(DecodeIco(c.bytes, kAnySize))) << c.name;
  // The file is good but has two pixels against a limit of one, so the reason must name the size
  // and not some damage.
  const DecodedBitmap large = DecodeIco(dib::Ico({{0, good}}), 1);
  EXPECT_EQ(large.bitmap, nullptr);
  EXPECT_NE(large.why.find("larger"), std::string::npos) << large.why;
}

} // namespace
} // namespace media
