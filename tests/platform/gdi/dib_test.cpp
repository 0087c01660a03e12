/*
 * Checks 24-bit device-independent bitmaps, whose rows lie bottom first, hold blue, green, red and
 * are padded to 4 bytes. Pixels move in three ways: drawing straight into the memory of a section,
 * copying rows with GetDIBits and SetDIBits, and BitBlt out of a 24-bit canvas. Byte offsets are
 * worked out by hand, so the tests fix the memory layout and not just the colours.
 */
#include <cstring>
#include <vector>

#include "tests/platform/gdi/raster_fixture.h"

namespace gdi {
namespace {

using DibTest = RasterTest;

BITMAPINFO Header(int width, int height) { return DibHeader(width, height, 24); }

TEST_F(DibTest, SectionRowsRunBottomUpInBlueGreenRed) {
  const BITMAPINFO info = Header(201, 3);
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  ASSERT_NE(bits, nullptr);
  BITMAP bm{};
  ASSERT_EQ(GetObject(section, sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmWidthBytes, 604); // 3 x 201 = 603, rounded up to 4
  EXPECT_EQ(bm.bmBitsPixel, 24);
  EXPECT_EQ(bm.bmBits, bits);
  const BitmapView view = ViewBitmap(section);
  // row0 is the top row, which lies last in memory, at 2 x 604. The negative stride lets code step
  // down the image from there as with any other bitmap.
  EXPECT_EQ(view.stride, -604);
  EXPECT_EQ(view.row0, static_cast<BYTE*>(bits) + 2 * 604);

  HGDIOBJ old = SelectObject(dc, section);
  SetPixelV(dc, 0, 2, RGB(1, 2, 3));   // the bottom row comes first in memory
  SetPixelV(dc, 200, 0, RGB(4, 5, 6)); // the top row last
  const BYTE* b = static_cast<const BYTE*>(bits);
  EXPECT_EQ(b[0], 3);
  EXPECT_EQ(b[1], 2);
  EXPECT_EQ(b[2], 1);
  // Column 200 starts at 3 x 200 = 600 within the top row; blue comes first and red two bytes on.
  EXPECT_EQ(b[2 * 604 + 600], 6);
  EXPECT_EQ(b[2 * 604 + 602], 4);
  SelectObject(dc, old);
  DeleteObject(section);
  DeleteDC(dc);
}

TEST_F(DibTest, GetAndSetDIBitsRoundTripThroughAColourBitmap) {
  Canvas c(5, 4, 32);
  c.Fill(Noise(11, false));
  const BITMAPINFO info = Header(5, 4);
  const int row = 16; // 15 bytes rounded up to 4
  std::vector<BYTE> bytes(row * 4 + 1, 0xEE);
  SelectObject(c.dc, c.previous); // read while deselected, as callers do
  BITMAPINFO query = Header(5, 4);
  ASSERT_EQ(GetDIBits(c.dc, c.bitmap, 0, 4, bytes.data(), &query, DIB_RGB_COLORS), 4);
  EXPECT_EQ(bytes[row * 4], 0xEE) << "wrote past the rows";
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      const COLORREF want = Noise(11, false)(x, y);
      // Image row y is memory row 3 - y, and bytes 2, 1, 0 are red, green, blue.
      const BYTE* px = &bytes[std::size_t((3 - y) * row + x * 3)];
      ASSERT_EQ(RGB(px[2], px[1], px[0]), want) << x << "," << y;
    }
  // Rows 1 and 2 from the bottom only, written back inverted.
  std::vector<BYTE> two(bytes.begin() + row, bytes.begin() + 3 * row);
  for (BYTE& v : two) v = BYTE(~v);
  // Start row 1 counts from the bottom: memory rows 1 and 2 are image rows 2 and 1, the ones
  // expected inverted below.
  ASSERT_EQ(SetDIBits(c.dc, c.bitmap, 1, 2, two.data(), &info, DIB_RGB_COLORS), 2);
  SelectObject(c.dc, c.bitmap);
  EXPECT_TRUE(PixelsAre(c, [](int x, int y) {
    const COLORREF n = Noise(11, false)(x, y);
    return y == 1 || y == 2 ? ~n & 0xFFFFFF : n;
  }));
}

TEST_F(DibTest, RefusesWhatItCannotHold) {
  const BITMAPINFO bad_depth = [] {
    BITMAPINFO i = Header(4, 4);
    i.bmiHeader.biBitCount = 8;
    return i;
  }();
  // A non-null start shows that a refused section clears the pointer instead of leaving the old
  // value.
  void* bits = reinterpret_cast<void*>(1);
  EXPECT_EQ(CreateDIBSection(nullptr, &bad_depth, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  const BITMAPINFO empty = Header(0, 4);
  EXPECT_EQ(CreateDIBSection(nullptr, &empty, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  Canvas c(4, 4, 32);
  std::vector<BYTE> bytes(64);
  const BITMAPINFO info = Header(4, 4);
  EXPECT_EQ(SetDIBits(c.dc, c.bitmap, 4, 1, bytes.data(), &info, DIB_RGB_COLORS), 0) << "start past the top";
  // From a start at 3 only one of the four rows is left, so one line is copied and the count says
  // so.
  EXPECT_EQ(SetDIBits(c.dc, c.bitmap, 3, 9, bytes.data(), &info, DIB_RGB_COLORS), 1) << "lines clamped";
  EXPECT_EQ(GetDIBits(c.dc, nullptr, 0, 4, bytes.data(), const_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 0);
}

TEST_F(DibTest, SectionsBehaveAsColourInTransfers) {
  Canvas section(6, 3, 24), colour(6, 3, 32), mask(6, 3, 1);
  section.Fill(Noise(12, false));
  // The key is the colour of a pixel inside the copied area, so at least one mask pixel has to
  // turn white.
  SetBkColor(section.dc, Noise(12, false)(4, 1));
  ASSERT_TRUE(BitBlt(mask.dc, 0, 0, 6, 3, section.dc, 0, 0, SRCCOPY));
  EXPECT_TRUE(PixelsAre(
      mask, [](int x, int y) { return Noise(12, false)(x, y) == Noise(12, false)(4, 1) ? RGB(255, 255, 255) : 0; }));
  ASSERT_TRUE(BitBlt(colour.dc, 0, 0, 6, 3, section.dc, 0, 0, NOTSRCCOPY));
  EXPECT_TRUE(PixelsAre(colour, [](int x, int y) { return ~Noise(12, false)(x, y) & 0xFFFFFF; }));
}

} // namespace
} // namespace gdi
