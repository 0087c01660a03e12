/*
 * Builds a small icon from a colour canvas and a monochrome mask, draws it with DrawState onto a
 * canvas filled with one ground colour, and compares the result pixel by pixel with a formula. The
 * same formulas paint the source and give the expected colours, so an offset or a wrong mask shows
 * as a mismatch. The fixture compares the count of live objects before and after, so a test has to
 * destroy the icons, copies and bitmaps it receives.
 */
#include "tests/platform/gdi/raster_fixture.h"

namespace gdi {
namespace {

using IconTest = RasterTest;
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Differs from every icon colour, whose blue is 7 where opaque, so a pixel left alone can't pass
// for a drawn one.
constexpr COLORREF kGround = RGB(0, 128, 0);

// A 4 x 3 icon: transparent in column 0 and at (3, 2), coloured elsewhere.
bool Transparent(int x, int y) { return x == 0 || (x == 3 && y == 2); }
// Opaque pixels all differ, for example (1, 1) is RGB(11, 21, 7), so a shifted or mirrored drawing
// can't match.
COLORREF IconColour(int x, int y) { return Transparent(x, y) ? 0 : RGB(10 * x + 1, 20 * y + 1, 7); }

// The caller owns the icon and must pass it to DestroyIcon.
HICON MakeIcon() {
  Canvas colour(4, 3, 32), mask(4, 3, 1);
  colour.Fill(IconColour);
  mask.Fill([](int x, int y) { return Transparent(x, y) ? kWhite : 0; });
  SelectObject(colour.dc, colour.previous); // the bitmaps are handed over deselected
  SelectObject(mask.dc, mask.previous);
  ICONINFO info{TRUE, 0, 0, mask.bitmap, colour.bitmap};
  HICON icon = CreateIconIndirect(&info);
  SelectObject(colour.dc, colour.bitmap); // so the canvases release as they expect
  SelectObject(mask.dc, mask.bitmap);
  return icon;
}

TEST_F(IconTest, DrawsColourWhereTheMaskIsClear) {
  HICON icon = MakeIcon(); // the source bitmaps are gone: the icon holds copies
  ASSERT_NE(icon, nullptr);
  Canvas dest(7, 5, 32);
  dest.Fill([](int, int) { return kGround; });
  ASSERT_TRUE(DrawState(dest.dc, nullptr, icon, 2, 1, 0, 0, DST_ICON));
  EXPECT_TRUE(PixelsAre(dest, [](int x, int y) {
    // Drawn at (2, 1), the icon's column 0 is transparent, so the first coloured pixel is (3, 1).
    const int i = x - 2, j = y - 1;
    const bool on = i >= 0 && i < 4 && j >= 0 && j < 3 && !Transparent(i, j);
    return on ? IconColour(i, j) : kGround;
  }));
  // Partly outside: clipped, nothing else touched.
  ASSERT_TRUE(DrawState(dest.dc, nullptr, icon, 5, 3, 0, 0, DST_ICON));
  // With the icon at (5, 3), this corner is icon pixel (1, 1).
  EXPECT_EQ(dest.At(6, 4), IconColour(1, 1));
  // Drawing wholly outside the destination still counts as success.
  ASSERT_TRUE(DrawState(dest.dc, nullptr, icon, -100, -100, 0, 0, DST_ICON));
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DrawState(dest.dc, nullptr, nullptr, 0, 0, 0, 0, DST_ICON));
}

TEST_F(IconTest, DisabledDrawsTheEmbossedShape) {
  HICON icon = MakeIcon();
  Canvas dest(7, 5, 32);
  dest.Fill([](int, int) { return kGround; });
  ASSERT_TRUE(DrawState(dest.dc, nullptr, icon, 1, 1, 0, 0, DST_ICON | DSS_DISABLED));
  auto opaque = [](int i, int j) { return i >= 0 && i < 4 && j >= 0 && j < 3 && !Transparent(i, j); };
  EXPECT_TRUE(PixelsAre(dest, [&](int x, int y) {
    // Grey is tested first because it lies over the white copy one pixel down and right. At (4, 3)
    // the grey shape has its hole (3, 2), so white from (2, 1) shows.
    if (opaque(x - 1, y - 1)) return RGB(128, 128, 128);
    if (opaque(x - 2, y - 2)) return kWhite;
    return kGround;
  }));
  DestroyIcon(icon);
}

TEST_F(IconTest, ResizedCopyAndInfoAreIndependentObjects) {
  HICON icon = MakeIcon();
  HICON big = static_cast<HICON>(CopyImage(icon, IMAGE_ICON, 8, 6, LR_COPYFROMRESOURCE | LR_VGACOLOR));
  ASSERT_NE(big, nullptr);
  Canvas dest(8, 6, 32);
  dest.Fill([](int, int) { return kGround; });
  ASSERT_TRUE(DrawState(dest.dc, nullptr, big, 0, 0, 0, 0, DST_ICON));
  // Doubling maps each icon pixel to a 2 x 2 block: (7, 5) reads (3, 2), which is transparent.
  EXPECT_TRUE(
      PixelsAre(dest, [](int x, int y) { return Transparent(x / 2, y / 2) ? kGround : IconColour(x / 2, y / 2); }));
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(big, &info));
  // The bitmaps from GetIconInfo are the caller's copies: they outlive the icon and are deleted
  // separately below.
  EXPECT_TRUE(DestroyIcon(big));
  BITMAP bm{};
  ASSERT_EQ(GetObject(info.hbmMask, sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 8);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  ASSERT_EQ(GetObject(info.hbmColor, sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_TRUE(DeleteObject(info.hbmMask));
  EXPECT_TRUE(DeleteObject(info.hbmColor));
  EXPECT_EQ(CopyImage(icon, IMAGE_ICON, -1, 4, 0), nullptr);
  EXPECT_EQ(CopyImage(nullptr, IMAGE_ICON, 4, 4, 0), nullptr);
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(nullptr));
  ICONINFO no_mask{TRUE, 0, 0, nullptr, nullptr};
  EXPECT_EQ(CreateIconIndirect(&no_mask), nullptr);
}

TEST_F(IconTest, DrawStateCopiesABitmapAtItsOwnOrGivenSize) {
  Canvas src(5, 4, 32), mono(5, 4, 1), dest(8, 6, 32);
  src.Fill(Noise(13, false));
  mono.Fill(Noise(14, true));
  SelectObject(src.dc, src.previous);
  SelectObject(mono.dc, mono.previous);
  dest.Fill([](int, int) { return kGround; });
  ASSERT_TRUE(DrawState(dest.dc, nullptr, src.bitmap, 1, 1, 0, 0, DST_BITMAP));
  EXPECT_TRUE(PixelsAre(dest, [](int x, int y) {
    // A size of 0 x 0 means the bitmap's own 5 x 4, so columns 1 to 5 and rows 1 to 4 are covered.
    return x >= 1 && x < 6 && y >= 1 && y < 5 ? Noise(13, false)(x - 1, y - 1) : kGround;
  }));
  // A monochrome bitmap takes the destination's colours; a given size limits the copy.
  SetBkColor(dest.dc, RGB(1, 2, 3));
  SetTextColor(dest.dc, RGB(4, 5, 6));
  ASSERT_TRUE(DrawState(dest.dc, nullptr, mono.bitmap, 0, 0, 2, 2, DST_BITMAP));
  // White mono pixels take the background colour, black ones the text colour.
  EXPECT_EQ(dest.At(0, 0), Noise(14, true)(0, 0) ? RGB(1, 2, 3) : RGB(4, 5, 6));
  // Outside the 2 x 2 limit, so the earlier copy at (1, 1) still shows its pixel (1, 0).
  EXPECT_EQ(dest.At(2, 1), Noise(13, false)(1, 0));
  SelectObject(src.dc, src.bitmap);
  SelectObject(mono.dc, mono.bitmap);
}

} // namespace
} // namespace gdi
