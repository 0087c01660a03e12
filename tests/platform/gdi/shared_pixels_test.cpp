// A whole-bitmap copy shares the pixels instead of copying them, and a new
// bitmap is black before its bytes are cleared: neither may ever show. Each
// case writes one side of a copy every way there is and reads the other.
#include <functional>
#include <vector>

#include "tests/platform/gdi/raster_fixture.h"

namespace gdi {
namespace {

using SharedPixelsTest = RasterTest;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(200, 0, 0);

BITMAPINFO Header32(int width, int height) { return DibHeader(width, height, 32); }

// The ways of writing a bitmap after it was copied whole.
const std::vector<std::pair<const char*, std::function<void(Canvas&)>>>& Writes() {
  static const std::vector<std::pair<const char*, std::function<void(Canvas&)>>> writes = {
      {"SetPixelV", [](Canvas& c) { SetPixelV(c.dc, 1, 1, kRed); }},
      {"PatBlt", [](Canvas& c) { PatBlt(c.dc, 0, 0, 2, 2, BLACKNESS); }},
      {"FillRect",
       [](Canvas& c) {
         HBRUSH brush = CreateSolidBrush(kRed);
         const RECT r{0, 0, 3, 3};
         FillRect(c.dc, &r, brush);
         DeleteObject(brush);
       }},
      {"SetDIBits",
       [](Canvas& c) {
         const BITMAPINFO info = Header32(c.width, 1);
         std::vector<std::uint32_t> row(std::size_t(c.width), 0x00C80000);
         SetDIBits(c.dc, c.bitmap, 0, 1, row.data(), &info, DIB_RGB_COLORS);
       }},
      {"ViewBitmap", [](Canvas& c) { ViewBitmap(c.bitmap).row0[0] ^= 0xFF; }},
      {"whole copy onto it",
       [](Canvas& c) {
         Canvas other(c.width, c.height, 32);
         other.Fill([](int, int) { return kRed; });
         BitBlt(c.dc, 0, 0, c.width, c.height, other.dc, 0, 0, SRCCOPY);
       }},
      {"mirrored whole copy onto it", [](Canvas& c) {
         Canvas other(c.width, c.height, 32);
         other.Fill([](int, int) { return kRed; });
         StretchBlt(c.dc, c.width - 1, 0, -c.width, c.height, other.dc, 0, 0, c.width, c.height, SRCCOPY);
       }}};
  return writes;
}

std::vector<COLORREF> Pixels(const Canvas& c) {
  std::vector<COLORREF> out;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) out.push_back(c.At(x, y));
  return out;
}

TEST_F(SharedPixelsTest, WritingEitherSideOfAWholeCopyLeavesTheOtherAsItWas) {
  for (const auto& [name, write] : Writes())
    for (bool write_source : {true, false}) {
      Canvas a(9, 4, 32), b(9, 4, 32);
      a.Fill(Noise(1, false));
      ASSERT_TRUE(BitBlt(b.dc, 0, 0, 9, 4, a.dc, 0, 0, SRCCOPY));
      EXPECT_TRUE(PixelsAre(b, Noise(1, false))) << name;
      Canvas& written = write_source ? a : b;
      Canvas& kept = write_source ? b : a;
      write(written);
      EXPECT_NE(Pixels(written), Pixels(kept)) << name << ": the write shows";
      EXPECT_TRUE(PixelsAre(kept, Noise(1, false))) << name << (write_source ? " on the source" : " on the copy");
    }
}

// What is worked out once from a bitmap's pixels is keyed by its version.
TEST_F(SharedPixelsTest, AWholeCopyChangesTheVersionOfTheCopyOnly) {
  Canvas a(9, 4, 32), b(9, 4, 32);
  a.Fill(Noise(4, false));
  const BitmapVersion a_before = VersionOf(a.bitmap), b_before = VersionOf(b.bitmap);
  ASSERT_TRUE(BitBlt(b.dc, 0, 0, 9, 4, a.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(VersionOf(a.bitmap), a_before);
  EXPECT_NE(VersionOf(b.bitmap), b_before);
  const BitmapVersion b_copied = VersionOf(b.bitmap);
  SetPixelV(a.dc, 0, 0, kRed); // the source's own copy is made now
  EXPECT_EQ(VersionOf(b.bitmap), b_copied);
  EXPECT_NE(VersionOf(a.bitmap), a_before);
}

// Bits handed out (a DIB section's, a view's) are written behind the
// layer's back: a copy taken later must not follow them.
TEST_F(SharedPixelsTest, BitsHandedOutAreNeverShared) {
  Canvas a(6, 3, 32), b(6, 3, 32);
  a.Fill(Noise(2, false));
  std::uint8_t* view = ViewBitmap(a.bitmap).row0;
  ASSERT_TRUE(BitBlt(b.dc, 0, 0, 6, 3, a.dc, 0, 0, SRCCOPY));
  ASSERT_TRUE(BitBlt(a.dc, 0, 0, 6, 3, b.dc, 0, 0, SRCCOPY));
  view[0] ^= 0xFF;
  EXPECT_TRUE(PixelsAre(b, Noise(2, false)));
  EXPECT_NE(a.At(0, 0), b.At(0, 0)) << "the view still writes the bitmap it came from";
}

// A new bitmap reads black however it is read, and only the pixels written keep their value.
TEST_F(SharedPixelsTest, NewBitmapsAreBlackUntilWritten) {
  for (int bpp : {1, 24, 32}) {
    Canvas fresh(7, 3, bpp);
    EXPECT_TRUE(PixelsAre(fresh, [](int, int) { return 0; })) << bpp;
  }
  Canvas src(7, 3, 32);
  src.Fill([](int, int) { return kWhite; });
  Canvas part(7, 3, 32), mirrored(7, 3, 32), painted(7, 3, 32);
  ASSERT_TRUE(BitBlt(part.dc, 2, 1, 3, 1, src.dc, 0, 0, SRCCOPY));
  EXPECT_TRUE(PixelsAre(part, [](int x, int y) { return x >= 2 && x < 5 && y == 1 ? kWhite : 0; }));
  ASSERT_TRUE(StretchBlt(mirrored.dc, 6, 0, -7, 3, src.dc, 0, 0, 7, 3, SRCCOPY));
  EXPECT_TRUE(PixelsAre(mirrored, [](int, int) { return kWhite; }));
  ASSERT_TRUE(BitBlt(painted.dc, 0, 0, 7, 3, src.dc, 0, 0, SRCPAINT)); // reads the black it was
  EXPECT_TRUE(PixelsAre(painted, [](int, int) { return kWhite; }));
  std::vector<std::uint32_t> bits(21, 0xDEADBEEF);
  BITMAPINFO info = Header32(7, 3);
  Canvas unread(7, 3, 32);
  ASSERT_EQ(GetDIBits(unread.dc, unread.bitmap, 0, 3, bits.data(), &info, DIB_RGB_COLORS), 3);
  EXPECT_EQ(bits, std::vector<std::uint32_t>(21, 0));
}

// A copy of a bitmap onto itself: whole (nothing changes) and mirrored.
TEST_F(SharedPixelsTest, WholeCopiesOntoTheSameBitmap) {
  Canvas c(8, 2, 32);
  c.Fill(Noise(3, false));
  ASSERT_TRUE(BitBlt(c.dc, 0, 0, 8, 2, c.dc, 0, 0, SRCCOPY));
  EXPECT_TRUE(PixelsAre(c, Noise(3, false)));
  ASSERT_TRUE(StretchBlt(c.dc, 7, 0, -8, 2, c.dc, 0, 0, 8, 2, SRCCOPY));
  EXPECT_TRUE(PixelsAre(c, [](int x, int y) { return Noise(3, false)(7 - x, y); }));
}

} // namespace
} // namespace gdi
