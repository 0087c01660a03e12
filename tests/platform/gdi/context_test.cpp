/*
 * Pins down how a drawing context holds its bitmap, brush, font, colours and modes, and how
 * bitmaps are made, read and counted. Selecting an object returns the one it replaces, and the new
 * one cannot be deleted until it is selected out again or the context itself is deleted. The usual
 * order is therefore create, select, restore, delete. A null reference context stands for the
 * screen, whose bitmaps are 32-bit colour.
 */
#include "tests/platform/gdi/raster_fixture.h"

namespace gdi {
namespace {

using ContextTest = RasterTest;

TEST_F(ContextTest, MemoryContextStartsMonochromeAndPassesItsFormatOn) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAP info{};
  HBITMAP initial = SelectedBitmap(dc);
  ASSERT_EQ(GetObject(initial, sizeof info, &info), int(sizeof info));
  EXPECT_EQ(info.bmWidth, 1);
  EXPECT_EQ(info.bmHeight, 1);
  EXPECT_EQ(info.bmBitsPixel, 1);

  HBITMAP mono = CreateCompatibleBitmap(dc, 10, 3);
  HBITMAP screen = CreateCompatibleBitmap(nullptr, 10, 3);
  ASSERT_EQ(GetObject(mono, sizeof info, &info), int(sizeof info));
  EXPECT_EQ(info.bmBitsPixel, 1);
  // 10 bits need 2 bytes, and monochrome rows are padded to 16 bits; the 32-bit row below takes 10
  // x 4 = 40 bytes.
  EXPECT_EQ(info.bmWidthBytes, 2);
  ASSERT_EQ(GetObject(screen, sizeof info, &info), int(sizeof info));
  EXPECT_EQ(info.bmBitsPixel, 32);
  EXPECT_EQ(info.bmWidthBytes, 40);

  // With a colour bitmap selected, the context makes colour bitmaps.
  EXPECT_EQ(SelectObject(dc, screen), initial);
  HBITMAP colour = CreateCompatibleBitmap(dc, 4, 4);
  ASSERT_EQ(GetObject(colour, sizeof info, &info), int(sizeof info));
  EXPECT_EQ(info.bmBitsPixel, 32);
  EXPECT_EQ(GetPixel(dc, 9, 2), RGB(0, 0, 0)); // new bitmaps start black

  EXPECT_EQ(SelectObject(dc, initial), screen);
  for (HBITMAP b : {mono, screen, colour}) EXPECT_TRUE(DeleteObject(b));
  EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(ContextTest, SelectionGivesBackPreviousObjectsAndGuardsDeletion) {
  HDC dc = CreateCompatibleDC(nullptr);
  HDC other = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 2, 2);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));

  HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  HGDIOBJ old_brush = SelectObject(dc, red);
  EXPECT_EQ(GetCurrentObject(dc, ObjectKind::Bitmap), bitmap);
  EXPECT_EQ(GetCurrentObject(dc, ObjectKind::Brush), red);
  EXPECT_EQ(SelectObject(other, bitmap), nullptr) << "a bitmap is selected into one context at a time";
  // A refused deletion leaves the object intact: both are selected out and deleted successfully
  // further down.
  EXPECT_FALSE(DeleteObject(bitmap));
  EXPECT_FALSE(DeleteObject(red));

  EXPECT_EQ(SelectObject(dc, old_brush), red);
  EXPECT_EQ(SelectObject(dc, old_bitmap), bitmap);
  EXPECT_EQ(GetCurrentObject(dc, ObjectKind::Bitmap), old_bitmap);
  // The default objects are shared and survive any attempt to delete them.
  EXPECT_TRUE(DeleteObject(old_bitmap));
  // The other context was refused the bitmap, so it still holds its default, and that is the very
  // object dc started with: one shared bitmap that DeleteObject accepts without destroying.
  EXPECT_EQ(SelectedBitmap(other), old_bitmap);

  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_FALSE(DeleteObject(nullptr));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(DeleteDC(other));
}

// A context starts with no font of its own; what SelectObject hands back
// for it restores that default when selected again.
TEST_F(ContextTest, FontSlotGivesBackTheDefault) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = new Font(FontSpec{}, nullptr);
  EXPECT_EQ(GetCurrentObject(dc, ObjectKind::Font), nullptr);
  HGDIOBJ previous = SelectObject(dc, font);
  // Null from SelectObject means failure, so a context without a font has to hand back a non-null
  // value even though GetCurrentObject reports null.
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(GetCurrentObject(dc, ObjectKind::Font), font);
  EXPECT_FALSE(DeleteObject(font));
  EXPECT_EQ(SelectObject(dc, previous), font);
  EXPECT_EQ(GetCurrentObject(dc, ObjectKind::Font), nullptr);
  EXPECT_TRUE(DeleteObject(previous)) << "the default is never deleted";
  EXPECT_TRUE(DeleteObject(font));
  DeleteDC(dc);
}

TEST_F(ContextTest, DeletingAContextReleasesItsSelections) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 2, 2);
  SelectObject(dc, bitmap);
  // Deleting the context only lets go of the bitmap; it neither destroys it nor blocks its later
  // deletion.
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(bitmap));
}

TEST_F(ContextTest, CountsEveryKindWhileAlive) {
  const LiveObjects before = CountLiveObjects();
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 3, 3);
  HBRUSH brush = CreateSolidBrush(0);
  LiveObjects during = CountLiveObjects();
  EXPECT_EQ(during.dcs, before.dcs + 1);
  // Only the bitmap made above counts: the context's default one is shared and adds nothing, so
  // the total rises by three for three creations.
  EXPECT_EQ(during.bitmaps, before.bitmaps + 1);
  EXPECT_EQ(during.brushes, before.brushes + 1);
  EXPECT_EQ(during.total(), before.total() + 3);
  DeleteObject(brush);
  DeleteObject(bitmap);
  DeleteDC(dc);
  EXPECT_EQ(CountLiveObjects(), before);
}

TEST_F(ContextTest, ColoursAndModesReturnThePreviousValue) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(SetBkColor(dc, RGB(1, 2, 3)), RGB(255, 255, 255));
  EXPECT_EQ(SetBkColor(dc, RGB(4, 5, 6)), RGB(1, 2, 3));
  EXPECT_EQ(SetTextColor(dc, RGB(7, 8, 9)), RGB(0, 0, 0));
  EXPECT_EQ(GetTextColor(dc), RGB(7, 8, 9));
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  // An unknown mode returns 0 and leaves the current one in place, as the next line confirms.
  EXPECT_EQ(SetBkMode(dc, 99), 0);
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  EXPECT_EQ(SetBkColor(nullptr, 0), CLR_INVALID);
  DeleteDC(dc);
}

TEST_F(ContextTest, PixelsInsideAndOutside) {
  Canvas colour(3, 2, 32), mono(3, 2, 1);
  EXPECT_TRUE(SetPixelV(colour.dc, 2, 1, RGB(10, 20, 30)));
  EXPECT_EQ(colour.At(2, 1), RGB(10, 20, 30));
  for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}}) {
    EXPECT_FALSE(SetPixelV(colour.dc, x, y, 0));
    EXPECT_EQ(colour.At(x, y), CLR_INVALID);
  }
  // Monochrome takes the nearest of black and white.
  SetPixelV(mono.dc, 0, 0, RGB(200, 200, 200));
  SetPixelV(mono.dc, 1, 0, RGB(60, 60, 60));
  EXPECT_EQ(mono.At(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(mono.At(1, 0), RGB(0, 0, 0));
  // Colour bitmaps hold 0x00RRGGBB.
  const BitmapView view = ViewBitmap(colour.bitmap);
  // row0 + stride is row 1 and entry 2 is column 2. The stored 0x0A141E has red (10) in the
  // highest of its three bytes, whereas the COLORREF for it is 0x1E140A, so values cannot be
  // passed between the two layouts unconverted.
  EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(view.row0 + view.stride)[2], 0x000A141Eu);
}

// Plain colours pass through unchanged and known system colours are looked up. On E_INVALIDARG the
// output must keep the value it held, which is why out is refilled with 0x12345678 for each case.
TEST_F(ContextTest, TranslatesSystemColours) {
  struct Case {
    OLE_COLOR in;
    HRESULT result;
    COLORREF out;
  };
  const Case cases[] = {
      {RGB(1, 2, 3), S_OK, RGB(1, 2, 3)},
      {SystemColour(COLOR_WINDOW), S_OK, RGB(255, 255, 255)},
      {SystemColour(COLOR_WINDOWTEXT), S_OK, RGB(0, 0, 0)},
      {SystemColour(COLOR_BTNFACE), S_OK, RGB(192, 192, 192)},
      {SystemColour(COLOR_BTNSHADOW), S_OK, RGB(128, 128, 128)},
      {SystemColour(COLOR_BTNHIGHLIGHT), S_OK, RGB(255, 255, 255)},
      {SystemColour(31), E_INVALIDARG, 0x12345678},
      {SystemColour(0xFFFFFF), E_INVALIDARG, 0x12345678},
      {0x40000000, E_INVALIDARG, 0x12345678},
  };
  for (const Case& c : cases) {
    COLORREF out = 0x12345678;
    EXPECT_EQ(OleTranslateColor(c.in, nullptr, &out), c.result) << std::hex << c.in;
    EXPECT_EQ(out, c.out) << std::hex << c.in;
  }
}

TEST_F(ContextTest, RefusesBadSizesAndFormats) {
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 0, 5), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 5, -1), nullptr);
  // 2^20 squared is 2^40 pixels, more than a 32-bit size can hold, so the request must be refused
  // and not wrapped to a small allocation.
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 1 << 20, 1 << 20), nullptr);
  EXPECT_EQ(CreateBitmap(4, 4, 1, 8, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(4, 4, 2, 1, nullptr), nullptr);
  EXPECT_EQ(GetObject(nullptr, sizeof(BITMAP), nullptr), 0);
}

TEST_F(ContextTest, CreateBitmapTakesRowsInItsOwnLayout) {
  // The highest bit is the leftmost pixel: 0b10100000 starts 1, 0, 1, so white, black, white. The
  // second byte of each row is padding, and the top row comes first.
  const std::uint8_t rows[] = {0b10100000, 0, 0b01000000, 0}; // 3 x 2, rows of 2 bytes
  HBITMAP b = CreateBitmap(3, 2, 1, 1, rows);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  const COLORREF w = RGB(255, 255, 255);
  const COLORREF expected[2][3] = {{w, 0, w}, {0, w, 0}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(GetPixel(dc, x, y), expected[y][x]) << x << "," << y;
  SelectObject(dc, old);
  DeleteObject(b);
  DeleteDC(dc);
}

} // namespace
} // namespace gdi
