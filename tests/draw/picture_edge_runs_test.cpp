// Edge masks kept with the picture: a picture drawn again is not scanned
// again, and any write into it makes the next draw scan it afresh.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "draw/bitmap_paths.h"
#include "draw/picture_edge_runs.h"
#include "draw/working_parts.h"
#include "tests/draw/draw_fixture.h"

namespace drawtest {
namespace {

using namespace DrawEffect::detail;

class PictureEdgeRunsTest : public DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    DrawEffect::mask_mode = 0;
  }

  // The fused draw of `picture` against the raster path's, on canvases of
  // `dest` pixels.
  static ::testing::AssertionResult DrawsAsTheRasterPath(gdi::HBITMAP picture, int x, int y, int width, int height,
                                                         int dw, int dh, const Pixels& dest) {
    BitmapGeometry g;
    if (!PlanBitmapDraw(Obj(picture), width, height, &g)) return ::testing::AssertionFailure() << "no geometry";
    Canvas raster(dw, dh, dest), fused(dw, dh, dest);
    DrawBitmapStepwise(raster.dc(), x, y, g, Obj(picture));
    if (!DrawBitmapFused(fused.dc(), x, y, g, Obj(picture))) return ::testing::AssertionFailure() << "not fused";
    return SamePixels(fused.Get(), raster.Get(), dw);
  }
};

// The island sprite with its left wall broken at (1, 2): the island joins the
// border and turns transparent.
Pixels OpenedIsland() {
  Pixels p = kIslandSprite;
  p[2 * 5 + 1] = kG;
  return p;
}

// Each way of writing into a bitmap, making the island sprite OpenedIsland().
struct WritePath {
  const char* name;
  std::function<void(gdi::HDC picture_dc, gdi::HBITMAP picture)> write;
};

const WritePath kWritePaths[] = {
    {"SetPixelV", [](gdi::HDC dc, gdi::HBITMAP) { gdi::SetPixelV(dc, 1, 2, kG); }},
    {"BitBlt",
     [](gdi::HDC dc, gdi::HBITMAP) {
       Canvas green(1, 1, kG);
       gdi::BitBlt(dc, 1, 2, 1, 1, green.dc(), 0, 0, gdi::SRCCOPY);
     }},
    {"StretchBlt",
     [](gdi::HDC dc, gdi::HBITMAP) {
       Canvas green(2, 2, kG);
       gdi::StretchBlt(dc, 1, 2, 1, 1, green.dc(), 0, 0, 2, 2, gdi::SRCCOPY);
     }},
    {"PatBlt",
     [](gdi::HDC dc, gdi::HBITMAP) {
       gdi::HBRUSH brush = gdi::CreateSolidBrush(kG);
       gdi::HGDIOBJ previous = gdi::SelectObject(dc, Obj(brush));
       gdi::PatBlt(dc, 1, 2, 1, 1, gdi::PATCOPY);
       gdi::SelectObject(dc, previous);
       gdi::DeleteObject(Obj(brush));
     }},
    {"SetDIBits",
     [](gdi::HDC dc, gdi::HBITMAP picture) {
       gdi::BITMAPINFO info = Header24(5, 5);
       std::vector<gdi::BYTE> rows(std::size_t(RoundUpTo4(5 * 3)) * 5);
       gdi::GetDIBits(dc, picture, 0, 5, rows.data(), &info, gdi::DIB_RGB_COLORS);
       gdi::BYTE* px = rows.data() + std::size_t(RoundUpTo4(5 * 3)) * 2 + 3; // bottom-up: row 2 of 5 is row 2
       px[0] = gdi::GetBValue(kG), px[1] = gdi::GetGValue(kG), px[2] = gdi::GetRValue(kG);
       gdi::SetDIBits(dc, picture, 0, 5, rows.data(), &info, gdi::DIB_RGB_COLORS);
     }},
    {"ViewBitmap",
     [](gdi::HDC, gdi::HBITMAP picture) {
       const gdi::BitmapView view = gdi::ViewBitmap(picture);
       reinterpret_cast<std::uint32_t*>(view.row0 + 2 * view.stride)[1] = 0x00A000; // kG as 0x00RRGGBB
     }},
};

TEST_F(PictureEdgeRunsTest, EveryWriteIntoAPictureIsSeenByItsNextDraw) {
  for (const WritePath& path : kWritePaths) {
    SCOPED_TRACE(path.name);
    Picture picture(5, 5, kIslandSprite);
    Canvas before(7, 5), after(7, 5);
    DrawEffect::DrawPictureTransparent(before.dc(), 1, 0, 5, 5, picture.ref());
    ASSERT_TRUE(DrawsAsTheRasterPath(picture.bitmap(), 1, 0, 5, 5, 7, 5, Pixels(35, kGrey)));

    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
    gdi::HGDIOBJ previous = gdi::SelectObject(dc, Obj(picture.bitmap()));
    path.write(dc, picture.bitmap());
    gdi::SelectObject(dc, previous);
    gdi::DeleteDC(dc);

    DrawEffect::DrawPictureTransparent(after.dc(), 1, 0, 5, 5, picture.ref());
    Picture opened(5, 5, OpenedIsland());
    Canvas expected(7, 5);
    BitmapGeometry g;
    ASSERT_TRUE(PlanBitmapDraw(opened.ref().handle, 5, 5, &g));
    DrawBitmapStepwise(expected.dc(), 1, 0, g, opened.ref().handle);
    EXPECT_TRUE(SamePixels(after.Get(), expected.Get(), 7));
    EXPECT_EQ(after.At(3, 2), kGrey) << "the opened island shows the destination";
    EXPECT_EQ(before.At(3, 2), kG) << "the closed island was drawn";
  }
}

TEST_F(PictureEdgeRunsTest, APictureDrawnAgainUnchangedIsScannedOnce) {
  Picture picture(5, 5, kIslandSprite);
  const long scans = PictureEdgeScans();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(DrawsAsTheRasterPath(picture.bitmap(), 0, 0, 5, 5, 5, 5, Pixels(25, kGrey)));
  EXPECT_EQ(PictureEdgeScans(), scans + 1);
  // Another colour buffer of the same picture is another mask.
  ASSERT_TRUE(DrawsAsTheRasterPath(picture.bitmap(), 0, 0, -5, 0, 5, 5, Pixels(25, kGrey)));
  ASSERT_TRUE(DrawsAsTheRasterPath(picture.bitmap(), 0, 0, 10, 5, 12, 5, Pixels(60, kGrey)));
  EXPECT_EQ(PictureEdgeScans(), scans + 3);
  // Reading the picture, as GetPixel or a copy out of it does, changes nothing.
  Canvas copy(5, 5);
  gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
  gdi::HGDIOBJ previous = gdi::SelectObject(dc, Obj(picture.bitmap()));
  EXPECT_EQ(gdi::GetPixel(dc, 0, 0), kG);
  gdi::BitBlt(copy.dc(), 0, 0, 5, 5, dc, 0, 0, gdi::SRCCOPY);
  gdi::SelectObject(dc, previous);
  gdi::DeleteDC(dc);
  ASSERT_TRUE(DrawsAsTheRasterPath(picture.bitmap(), 0, 0, 5, 5, 5, 5, Pixels(25, kGrey)));
  EXPECT_EQ(PictureEdgeScans(), scans + 3);
}

TEST_F(PictureEdgeRunsTest, APictureMadeAfterAnotherIsDeletedHasItsOwnMask) {
  // The new bitmap may well take the old one's address.
  for (int i = 0; i < 4; ++i) {
    Picture picture(5, 5, i % 2 ? OpenedIsland() : kIslandSprite);
    ASSERT_TRUE(DrawsAsTheRasterPath(picture.bitmap(), 0, 0, 5, 5, 5, 5, Pixels(25, kGrey)));
  }
}

// Widths around the vector and bit-word sizes, pictures all background or
// with the background only at (0, 0), drawn whole, mirrored and stretched,
// inside the destination and clipped at each of its edges; each twice: found
// while drawing, then from the kept mask.
TEST_F(PictureEdgeRunsTest, WideAndDegeneratePicturesAtTheDestinationsEdges) {
  std::mt19937 rng(20261224);
  const COLORREF palette[] = {kG, kG, kG, kF, kA, RGB(0, 160, 1)};
  const int widths[] = {1, 7, 8, 9, 63, 64, 65, 130};
  enum Fill { kAllBackground, kCornerOnly, kMixed };
  const int dw = 150, dh = 9;
  const Pixels dest(std::size_t(dw * dh), kGrey);
  for (int pw : widths)
    for (int ph : {1, 6})
      for (Fill fill : {kAllBackground, kCornerOnly, kMixed}) {
        Pixels p(std::size_t(pw * ph), kG);
        for (std::size_t i = 1; i < p.size(); ++i)
          p[i] = fill == kAllBackground ? kG : fill == kCornerOnly ? kA : palette[rng() % 6];
        Picture picture(pw, ph, p);
        struct Place {
          int x, y, width, height;
        };
        const Place places[] = {{3, 1, pw, ph},       {-pw / 2, 0, pw, ph}, {dw - pw / 2, 2, pw, ph},
                                {1, -ph / 2, -pw, 0}, {0, dh - 1, pw, ph},  {-1, 0, 2 * pw + 1, ph + 2}};
        for (const Place& at : places)
          for (int round = 0; round < 2; ++round) {
            if (round == 0) ForgetPictureEdgeRuns();
            SCOPED_TRACE(::testing::Message() << pw << " x " << ph << " fill " << int(fill) << " at " << at.x << ", "
                                              << at.y << " as " << at.width << " x " << at.height);
            ASSERT_TRUE(DrawsAsTheRasterPath(picture.bitmap(), at.x, at.y, at.width, at.height, dw, dh, dest));
          }
      }
}

} // namespace
} // namespace drawtest
