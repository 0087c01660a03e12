// The fused key-colour loop against the whole-rectangle raster path.
#include <gtest/gtest.h>

#include <random>

#include "draw/bitmap_paths.h"
#include "tests/draw/draw_fixture.h"

namespace drawtest {
namespace {

using namespace DrawEffect::detail;

class FusedDraw : public DrawTest {};

TEST_F(FusedDraw, GivesTheRasterPathsPixelsOnRandomPictures) {
  std::mt19937 rng(20261222);
  auto random_colour = [&] {
    switch (rng() % 10) {
    case 0:
    case 1:
    case 2:
    case 3: return kKey;                                   // about 40 % transparent
    case 4: return RGB(255, 0, 128 ^ (1u << (rng() % 8))); // one bit off the key
    default: return COLORREF(rng() & 0xFFFFFF);
    }
  };
  for (int round = 0; round < 300; ++round) {
    const int pw = 1 + int(rng() % 37), ph = 1 + int(rng() % 9);
    const int dw = 1 + int(rng() % 40), dh = 1 + int(rng() % 12);
    Pixels picture_pixels(std::size_t(pw * ph)), dest_pixels(std::size_t(dw * dh));
    for (COLORREF& c : picture_pixels) c = random_colour();
    for (COLORREF& c : dest_pixels) c = random_colour();
    const int x = int(rng() % unsigned(pw + dw + 1)) - pw;
    const int y = int(rng() % unsigned(ph + dh + 1)) - ph;
    const int width = rng() % 3 == 0 ? -pw : rng() % 2 ? pw : 0;
    const int height = width > 0 ? ph : int(rng() % 3) - 1;
    SCOPED_TRACE(::testing::Message() << "round " << round << ": " << pw << " x " << ph << " drawn at " << x << ", "
                                      << y << " with width " << width << " on " << dw << " x " << dh);

    Picture picture(pw, ph, picture_pixels);
    BitmapGeometry g;
    ASSERT_TRUE(PlanBitmapDraw(picture.ref().handle, width, height, &g));
    Canvas raster(dw, dh, dest_pixels), fused(dw, dh, dest_pixels);
    DrawBitmapStepwise(raster.dc(), x, y, g, picture.ref().handle);
    ASSERT_TRUE(DrawBitmapFused(fused.dc(), x, y, g, picture.ref().handle));
    ASSERT_TRUE(SamePixels(fused.Get(), raster.Get(), dw));
  }
}

TEST_F(FusedDraw, LeavesToTheRasterPathWhatItCannotDraw) {
  Picture picture(3, 2, {kA, kKey, kB, kB, kA, kKey});
  const auto handle = picture.ref().handle;
  BitmapGeometry natural, stretched;
  ASSERT_TRUE(PlanBitmapDraw(handle, 3, 2, &natural));
  ASSERT_TRUE(PlanBitmapDraw(handle, 6, 2, &stretched));

  Canvas dest(6, 2);
  EXPECT_FALSE(DrawBitmapFused(dest.dc(), 0, 0, stretched, handle));
  DrawEffect::mask_mode = 0;
  EXPECT_FALSE(DrawBitmapFused(dest.dc(), 0, 0, natural, handle));
  DrawEffect::mask_mode = -1;
  EXPECT_TRUE(SamePixels(dest.Get(), Pixels(12, kGrey), 6));

  // A monochrome destination, and the picture's own context as destination.
  gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
  gdi::HBITMAP mono = gdi::CreateBitmap(6, 2, 1, 1, nullptr);
  gdi::HGDIOBJ previous = gdi::SelectObject(dc, Obj(mono));
  EXPECT_FALSE(DrawBitmapFused(dc, 0, 0, natural, handle));
  gdi::SelectObject(dc, Obj(picture.bitmap()));
  EXPECT_FALSE(DrawBitmapFused(dc, 0, 0, natural, handle));
  gdi::SelectObject(dc, previous);
  gdi::DeleteObject(Obj(mono));
  gdi::DeleteDC(dc);
}

TEST_F(FusedDraw, APictureDrawnOntoItselfUsesItsOwnCopy) {
  // Mirrored onto itself: each row reads as it was before the draw.
  Picture picture(4, 1, {kA, kB, RGB(1, 1, 1), kKey});
  gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
  gdi::HGDIOBJ previous = gdi::SelectObject(dc, Obj(picture.bitmap()));
  DrawEffect::DrawPictureTransparent(dc, 0, 0, -4, 1, picture.ref());
  Pixels row;
  for (int i = 0; i < 4; ++i) row.push_back(gdi::GetPixel(dc, i, 0));
  EXPECT_TRUE(SamePixels(row, {kA, RGB(1, 1, 1), kB, kA}, 4));
  gdi::SelectObject(dc, previous);
  gdi::DeleteDC(dc);
}

} // namespace
} // namespace drawtest
