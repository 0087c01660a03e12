// The fused key-colour loop against the whole-rectangle raster path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "draw/bitmap_paths.h"
#include "draw/fused_effects.h"
#include "platform/gdi/rows/vector_set.h"
#include "tests/draw/draw_fixture.h"

namespace drawtest {
namespace {

using namespace DrawEffect::detail;
using namespace gdi::rows;

class FusedDraw : public DrawTest {};

// Every size the draw takes: natural, mirrored one to one, mirrored into
// another width, stretched and shrunk, and the sizes outside the stage's use;
// with key-colour masks and with edge masks. Pictures from a few colours, so
// that the background forms areas, some touching the border and some not.
TEST_F(FusedDraw, GivesTheRasterPathsPixelsOnRandomPictures) {
  std::mt19937 rng(20261222);
  const COLORREF palette[] = {kKey, kKey, kKey, RGB(255, 0, 129), kA, kB, kWhite, kBlack};
  auto random_colour = [&] { return rng() % 4 == 0 ? COLORREF(rng() & 0xFFFFFF) : palette[rng() % 8]; };
  for (int round = 0; round < 1200; ++round) {
    const int pw = 1 + int(rng() % 37), ph = 1 + int(rng() % 9);
    const int dw = 1 + int(rng() % 40), dh = 1 + int(rng() % 12);
    Pixels picture_pixels(std::size_t(pw * ph)), dest_pixels(std::size_t(dw * dh));
    for (COLORREF& c : picture_pixels) c = random_colour();
    for (COLORREF& c : dest_pixels) c = random_colour();
    int width = 0, height = 0;
    switch (rng() % 5) {
    case 0: width = -pw; break;
    case 1: width = -(1 + int(rng() % 50)); break;
    case 2: width = rng() % 3 ? 1 + int(rng() % 50) : 2 * pw, height = 1 + int(rng() % 20); break;
    case 3: width = pw, height = ph; break;
    default: width = rng() % 2 ? pw : 0, height = int(rng() % 3) - 1; break;
    }
    DrawEffect::mask_mode = rng() % 2 ? -1 : 0;
    const int span = std::max(std::abs(width), pw), rows = std::max(height, ph);
    const int x = int(rng() % unsigned(span + dw + 1)) - span;
    const int y = int(rng() % unsigned(rows + dh + 1)) - rows;
    SCOPED_TRACE(::testing::Message() << "round " << round << ": " << pw << " x " << ph << " drawn at " << x << ", "
                                      << y << " as " << width << " x " << height << " on " << dw << " x " << dh
                                      << ", mask mode " << DrawEffect::mask_mode);

    const std::vector<VectorSet> sets = VectorSetsHere();
    const VectorSet set = sets[std::size_t(round) % sets.size()];
    UseVectorSet(set);
    SCOPED_TRACE(NameOf(set));
    Picture picture(pw, ph, picture_pixels);
    BitmapGeometry g;
    ASSERT_TRUE(PlanBitmapDraw(picture.ref().handle, width, height, &g));
    Canvas raster(dw, dh, dest_pixels), fused(dw, dh, dest_pixels);
    DrawBitmapStepwise(raster.dc(), x, y, g, picture.ref().handle);
    ASSERT_TRUE(DrawBitmapFused(fused.dc(), x, y, g, picture.ref().handle));
    ASSERT_TRUE(SamePixels(fused.Get(), raster.Get(), dw));
  }
  UseVectorSet(WidestVectorSet());
}

TEST_F(FusedDraw, LeavesToTheRasterPathWhatItCannotDraw) {
  Picture picture(3, 2, {kA, kKey, kB, kB, kA, kKey});
  const auto handle = picture.ref().handle;
  BitmapGeometry natural, huge;
  ASSERT_TRUE(PlanBitmapDraw(handle, 3, 2, &natural));
  ASSERT_TRUE(PlanBitmapDraw(handle, 1 << 20, 1 << 20, &huge)); // no buffer that large can be made

  Canvas dest(6, 2);
  EXPECT_FALSE(DrawBitmapFused(dest.dc(), 0, 0, huge, handle));
  UseFusedPaths(false);
  EXPECT_FALSE(DrawBitmapFused(dest.dc(), 0, 0, natural, handle));
  UseFusedPaths(true);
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
