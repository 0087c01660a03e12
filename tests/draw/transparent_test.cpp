// DrawPictureTransparent and BuildEdgeMask.
#include <gtest/gtest.h>

#include "draw/bitmap_paths.h"
#include "tests/draw/draw_fixture.h"

namespace drawtest {
namespace {

using DrawEffect::DrawPictureTransparent;
using DrawEffect::PictureRef;

// The public call takes the fused path for 32-bit pictures; the raster path
// is checked against the same expectations.
enum class Path { Public, Stepwise };

// Keeps the tests independent of the path they run on. It has to return void because ASSERT_TRUE
// returns without a value. A failed plan ends only this helper, and the calling test goes on to
// compare a canvas that was not drawn on.
void Draw(Path path, gdi::HDC dest, int x, int y, int width, int height, const PictureRef& picture) {
  if (path == Path::Public) return DrawPictureTransparent(dest, x, y, width, height, picture);
  DrawEffect::detail::BitmapGeometry geometry;
  // The signs of width and height matter only here: DrawBitmapStepwise takes just a position and
  // reads size and mirroring from the geometry.
  ASSERT_TRUE(DrawEffect::detail::PlanBitmapDraw(picture.handle, width, height, &geometry));
  DrawEffect::detail::DrawBitmapStepwise(dest, x, y, geometry, picture.handle);
}

// Tests of this suite run once for each Path, with the same expected pixels for both.
class KeyColourDraw : public DrawTest, public ::testing::WithParamInterface<Path> {};

// Each near miss differs from the key by one in a single channel, so a comparison with any
// tolerance would lose one of them. Drawing at x = 1 on a canvas of 8 leaves a grey pixel on both
// sides, which shows a draw that is too wide or shifted.
TEST_P(KeyColourDraw, OnlyTheExactKeyIsTransparentAndBlackAndWhiteAreDrawn) {
  // The key, three colours one unit off it, black and white.
  const Pixels picture_pixels = {kKey, RGB(254, 0, 128), RGB(255, 1, 128), RGB(255, 0, 127), kBlack, kWhite};
  Picture picture(6, 1, picture_pixels);
  Canvas dest(8, 1);
  Draw(GetParam(), dest.dc(), 1, 0, 6, 1, picture.ref());
  Pixels expected = {kGrey, kGrey, RGB(254, 0, 128), RGB(255, 1, 128), RGB(255, 0, 127), kBlack, kWhite, kGrey};
  EXPECT_TRUE(SamePixels(dest.Get(), expected, 8));
}

TEST_P(KeyColourDraw, ASystemColourKeyIsTranslatedFirst) {
  // With the key changed to the button face colour, kKey becomes an ordinary colour. The expected
  // row therefore has grey first and kKey drawn second.
  DrawEffect::mask_color = gdi::SystemColour(gdi::COLOR_BTNFACE);
  COLORREF face = 0;
  gdi::OleTranslateColor(DrawEffect::mask_color, nullptr, &face);
  Picture picture(2, 1, {face, kKey});
  Canvas dest(2, 1);
  Draw(GetParam(), dest.dc(), 0, 0, 2, 1, picture.ref());
  EXPECT_TRUE(SamePixels(dest.Get(), {kGrey, kKey}, 2));
}

// Picture pixel (c, r): distinct colours, every seventh one the key.
Pixels Gradient(int width, int height) {
  // Red and green repeat after 256 columns or rows, so blue carries the multiples: (300, 0) gives
  // RGB(44, 0, 64), while (44, 0) gives RGB(44, 0, 0). The key moves with the row, as at (0, 0),
  // (7, 0) and (4, 1), so a row or column slip changes the pattern.
  Pixels p;
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c)
      p.push_back((c + 3 * r) % 7 == 0 ? kKey : RGB(c % 256, r % 256, (c / 256) * 64 + (r / 256) * 16));
  return p;
}

TEST_P(KeyColourDraw, EventPictureIsCopiedOneToOne) {
  const Pixels pixels = Gradient(600, 400);
  Picture picture(600, 400, pixels);
  // RGB(1, 2, 3) cannot occur in the gradient, whose blue values are multiples of 16, so a
  // background pixel is not mistaken for a drawn one.
  Canvas dest(600, 400, RGB(1, 2, 3));
  Draw(GetParam(), dest.dc(), 0, 0, 600, 400, picture.ref());
  Pixels expected = pixels;
  for (COLORREF& c : expected)
    if (c == kKey) c = RGB(1, 2, 3);
  EXPECT_TRUE(SamePixels(dest.Get(), expected, 600));
}

TEST_P(KeyColourDraw, SpriteSlotsMirroredAndNot) {
  const Pixels pixels = Gradient(200, 400);
  Picture picture(200, 400, pixels);
  struct Case {
    int width;
    bool mirrored;
  };
  for (Case c : {Case{-200, true}, Case{200, false}}) {
    SCOPED_TRACE(c.width);
    Canvas dest(600, 400, RGB(1, 2, 3));
    Draw(GetParam(), dest.dc(), 400, 0, c.width, 400, picture.ref());
    Pixels expected(600 * 400, RGB(1, 2, 3));
    for (int r = 0; r < 400; ++r)
      for (int col = 0; col < 200; ++col) {
        const COLORREF p = pixels[std::size_t(r * 200 + col)];
        // A mirrored draw still fills the box that starts at x and runs right; only the order of
        // columns turns round. Picture column 0 lands at 599 and column 199 at 400.
        const int x = c.mirrored ? 400 + 199 - col : 400 + col;
        if (p != kKey) expected[std::size_t(r * 600 + x)] = p;
      }
    EXPECT_TRUE(SamePixels(dest.Get(), expected, 600));
  }
}

TEST_P(KeyColourDraw, ClipsAtEveryEdgeOfTheDestination) {
  const Pixels pixels = Gradient(5, 4);
  Picture picture(5, 4, pixels);
  for (int width : {5, -5}) {
    // The first position cuts the left and top edges, the second the right and bottom: 3 + 5
    // passes the width of 6 and 2 + 4 the height of 4.
    for (auto [x, y] : {std::pair{-2, -1}, std::pair{3, 2}}) {
      SCOPED_TRACE(::testing::Message() << width << " at " << x << ", " << y);
      Canvas dest(6, 4, RGB(1, 2, 3));
      Draw(GetParam(), dest.dc(), x, y, width, 4, picture.ref());
      Pixels expected(6 * 4, RGB(1, 2, 3));
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) {
          // Clipping applies after mirroring. At x = -2 the unmirrored draw shows picture columns
          // 2 to 4, the mirrored one columns 2 down to 0.
          const int dx = width < 0 ? x + 4 - c : x + c;
          const int dy = y + r;
          const COLORREF p = pixels[std::size_t(r * 5 + c)];
          if (dx >= 0 && dx < 6 && dy >= 0 && dy < 4 && p != kKey) expected[std::size_t(dy * 6 + dx)] = p;
        }
      EXPECT_TRUE(SamePixels(dest.Get(), expected, 6));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, KeyColourDraw, ::testing::Values(Path::Public, Path::Stepwise));

// Cases that go through the public call only, and so are not parameterised by Path.
class TransparentDraw : public DrawTest {};

// Doubling both directions turns each picture pixel into a 2 x 2 block, so the key must stay
// transparent in both rows. The fifth column lies outside the draw and stays grey.
TEST_F(TransparentDraw, StretchesToAPositiveSizeKeepingTheKeyTransparent) {
  Picture picture(2, 1, {kA, kKey});
  Canvas dest(5, 2);
  DrawPictureTransparent(dest.dc(), 0, 0, 4, 2, picture.ref());
  EXPECT_TRUE(SamePixels(dest.Get(), {kA, kA, kGrey, kGrey, kGrey, kA, kA, kGrey, kGrey, kGrey}, 5));
}

TEST_F(TransparentDraw, SizesOutsideTheStageUseEveryColumnOfThePicture) {
  Picture picture(2, 2, {kA, kB, kA, kB});
  struct Case {
    int width, height;
    Pixels row; // both rows, from x = 0
  };
  // Every case comes out two rows high, whether from the height given or from the picture's own.
  // An honoured 5 in {-2, 5} would paint the third canvas row, and an honoured 3 in {3, 0} or {3,
  // -1} the third column.
  const Case cases[] = {
      {0, 2, {kA, kB, kGrey, kGrey}}, // width 0: natural size
      {3, 0, {kA, kB, kGrey, kGrey}}, // positive width, no height: natural size
      {3, -1, {kA, kB, kGrey, kGrey}},
      {-2, 5, {kB, kA, kGrey, kGrey}},    // minus the natural width: mirrored, height ignored
      {-3, 2, {kB, kB, kA, kGrey}},       // mirrored into three columns
      {-1, 2, {kB, kGrey, kGrey, kGrey}}, // squeezed into one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    Canvas dest(4, 3);
    DrawPictureTransparent(dest.dc(), 0, 0, c.width, c.height, picture.ref());
    Pixels expected = c.row;
    expected.insert(expected.end(), c.row.begin(), c.row.end());
    expected.insert(expected.end(), 4, kGrey);
    Pixels actual = dest.Get();
    // Which picture column a squeezed column shows is the stretch's affair;
    // that it is a picture column is ours.
    if (c.width == -3) {
      for (int r = 0; r < 2; ++r) {
        EXPECT_TRUE(actual[std::size_t(r * 4 + 1)] == kA || actual[std::size_t(r * 4 + 1)] == kB);
        // Once shown to be a picture colour, the middle column is set to the table's value, so the
        // comparison below is still exact for the outer columns, which must be B and A.
        actual[std::size_t(r * 4 + 1)] = kB;
      }
    }
    if (c.width == -1) {
      EXPECT_TRUE(actual[0] == kA || actual[0] == kB);
      // Index 4 is the first pixel of the second row: whichever column the squeeze picks, both
      // rows have to agree.
      EXPECT_EQ(actual[0], actual[4]);
      actual[0] = actual[4] = kB;
    }
    EXPECT_TRUE(SamePixels(actual, expected, 4));
  }
}

TEST_F(TransparentDraw, ASizeTooLargeForTheBufferDrawsNothing) {
  Picture picture(2, 1, {kA, kB});
  Canvas dest(3, 1);
  const gdi::LiveObjects before = gdi::CountLiveObjects();
  // 2^40 pixels overflow a 32-bit product of width and height. The next call stays within int as a
  // pixel count, but at four bytes a pixel it needs 2^32 bytes, and it takes the mirrored side.
  // The object count shows that a refused draw keeps nothing.
  DrawPictureTransparent(dest.dc(), 0, 0, 1 << 20, 1 << 20, picture.ref());
  DrawPictureTransparent(dest.dc(), 0, 0, -(1 << 30), 1, picture.ref());
  EXPECT_EQ(gdi::CountLiveObjects(), before);
  EXPECT_TRUE(SamePixels(dest.Get(), {kGrey, kGrey, kGrey}, 3));
}

TEST_F(TransparentDraw, EmptyAndUnknownPicturesDrawNothing) {
  Picture picture(2, 1, {kA, kB});
  // The first four entries pair a usable handle with a type that is not drawn, the last two a
  // drawable type with a null handle, so each check is tested without help from the other.
  const PictureRef pictures[] = {{DrawEffect::PICTYPE_NONE, picture.ref().handle},
                                 {DrawEffect::PICTYPE_METAFILE, picture.ref().handle},
                                 {DrawEffect::PICTYPE_ENHMETAFILE, picture.ref().handle},
                                 {7, picture.ref().handle},
                                 {DrawEffect::PICTYPE_BITMAP, nullptr},
                                 {DrawEffect::PICTYPE_ICON, nullptr}};
  for (const PictureRef& p : pictures) {
    SCOPED_TRACE(p.type);
    Canvas dest(3, 1);
    DrawPictureTransparent(dest.dc(), 0, 0, 2, 1, p);
    EXPECT_TRUE(SamePixels(dest.Get(), {kGrey, kGrey, kGrey}, 3));
  }
}

// An icon of three pixels: A, B and a transparent one.
class IconPicture {
public:
  IconPicture() {
    Canvas colour(3, 1, {kA, kB, kBlack});
    gdi::HBITMAP mask = gdi::CreateBitmap(3, 1, 1, 1, nullptr);
    gdi::HDC mask_dc = gdi::CreateCompatibleDC(nullptr);
    gdi::HGDIOBJ previous = gdi::SelectObject(mask_dc, Obj(mask));
    // A mask bit of 1 keeps the destination, and the colour is then combined by XOR. That is why
    // the third colour pixel is black: it leaves the destination as it was.
    gdi::SetPixelV(mask_dc, 2, 0, kWhite);
    gdi::SelectObject(mask_dc, previous);
    gdi::DeleteDC(mask_dc);
    // The colour bitmap leaves its context for the copy.
    gdi::HDC scratch = gdi::CreateCompatibleDC(nullptr);
    gdi::HBITMAP colour_copy = gdi::CreateCompatibleBitmap(nullptr, 3, 1);
    gdi::HGDIOBJ scratch_previous = gdi::SelectObject(scratch, Obj(colour_copy));
    gdi::BitBlt(scratch, 0, 0, 3, 1, colour.dc(), 0, 0, gdi::SRCCOPY);
    // The copy has to be out of its context before CreateIconIndirect reads it.
    gdi::SelectObject(scratch, scratch_previous);
    gdi::DeleteDC(scratch);
    gdi::ICONINFO info{gdi::TRUE, 0, 0, mask, colour_copy};
    icon_ = gdi::CreateIconIndirect(&info);
    // The icon holds its own copies of both bitmaps, so the originals are released here and the
    // destructor has only the icon to destroy.
    gdi::DeleteObject(Obj(mask));
    gdi::DeleteObject(Obj(colour_copy));
  }
  ~IconPicture() { gdi::DestroyIcon(icon_); }
  // Lends the handle without passing ownership; it is good only while this object lives.
  PictureRef ref() const { return {DrawEffect::PICTYPE_ICON, Obj(icon_)}; }

private:
  gdi::HICON icon_;
};

TEST_F(TransparentDraw, IconsAreStretchedFromATemporaryCopyAndNeverMirrored) {
  IconPicture icon;
  struct Case {
    int width, height;
    Pixels rows; // 8 x 2
  };
  // At 6 x 2 each icon pixel becomes a 2 x 2 block. Width -3 falls back to the natural 3 x 1 in
  // normal order: mirrored, the row would begin with the transparent pixel and read grey, B, A.
  const Case cases[] = {
      {6, 2, {kA, kA, kB, kB, kGrey, kGrey, kGrey, kGrey, kA, kA, kB, kB, kGrey, kGrey, kGrey, kGrey}},
      {-3,
       1,
       {kA, kB, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey}},
      {0,
       0,
       {kA, kB, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, kGrey}},
  };
  // The icon's own mask makes its third pixel transparent.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    Canvas dest(8, 2);
    // The icon itself is counted on both sides, so a difference could come only from what the draw
    // creates on the way.
    const gdi::LiveObjects before = gdi::CountLiveObjects();
    DrawPictureTransparent(dest.dc(), 0, 0, c.width, c.height, icon.ref());
    EXPECT_EQ(gdi::CountLiveObjects(), before);
    EXPECT_TRUE(SamePixels(dest.Get(), c.rows, 8));
  }
}

class EdgeMode : public DrawTest {
protected:
  void SetUp() override {
    // The base set-up goes first, so that the mode written after it is the one in force.
    DrawTest::SetUp();
    DrawEffect::mask_mode = 0;
  }
};

TEST_F(EdgeMode, BorderConnectedBackgroundIsTransparentAndAnIslandIsDrawn) {
  Picture picture(5, 5, kIslandSprite);
  Canvas dest(5, 5, kGrey);
  DrawPictureTransparent(dest.dc(), 0, 0, 5, 5, picture.ref());
  Pixels expected = kIslandSprite;
  // i / 5 is the row and i % 5 the column. Index 12 is the island at (2, 2), which has the
  // background's colour but keeps it in the expected pixels because walls cut it off from the
  // border.
  for (int i = 0; i < 25; ++i)
    if (i / 5 == 0 || i / 5 == 4 || i % 5 == 0 || i % 5 == 4) expected[std::size_t(i)] = kGrey;
  EXPECT_TRUE(SamePixels(dest.Get(), expected, 5));
}

TEST_F(EdgeMode, MirroredSpriteTakesItsBackgroundFromThePictureTopRight) {
  // Top-left F, everything else on the border G.
  const Pixels pixels = {kF, kG, kG, kG, kG, kF, kF, kG, kG, kG, kG, kG};
  Picture picture(4, 3, pixels);
  Canvas unmirrored(4, 3), mirrored(4, 3);
  DrawPictureTransparent(unmirrored.dc(), 0, 0, 4, 3, picture.ref());
  DrawPictureTransparent(mirrored.dc(), 0, 0, -4, 3, picture.ref());
  Pixels expected_unmirrored = pixels;
  // The F at (1, 1) touches the corner only diagonally and is still drawn, so the background
  // spreads through shared sides and not across corners.
  expected_unmirrored[0] = kGrey; // only the area of the top-left pixel
  EXPECT_TRUE(SamePixels(unmirrored.Get(), expected_unmirrored, 4));
  // Mirroring brings the picture's top-right G to the top left, and the background is taken from
  // there. Now all the G pixels are transparent and the three F pixels are drawn, the corner one
  // at the right end of the first row.
  const Pixels expected_mirrored = {kGrey, kGrey, kGrey, kF, kGrey, kF, kF, kGrey, kGrey, kGrey, kGrey, kGrey};
  EXPECT_TRUE(SamePixels(mirrored.Get(), expected_mirrored, 4));
}

// The mask as 0 / 1 per pixel, read through a colour copy.
std::vector<int> MaskBits(gdi::HDC mask_dc, int width, int height) {
  Canvas view(width, height);
  // A blit from a monochrome to a colour bitmap paints 1 bits in the destination's background
  // colour and 0 bits in its text colour, so these two settings decide that white reads back as 1.
  gdi::SetBkColor(view.dc(), kWhite);
  gdi::SetTextColor(view.dc(), kBlack);
  gdi::BitBlt(view.dc(), 0, 0, width, height, mask_dc, 0, 0, gdi::SRCCOPY);
  std::vector<int> bits;
  for (COLORREF c : view.Get()) bits.push_back(c == kWhite ? 1 : 0);
  return bits;
}

// Owns a 7 x 6 mask that is larger than the regions under test, so a write outside the region is
// visible.
class EdgeMask : public DrawTest {
protected:
  EdgeMask() {
    mask_dc = gdi::CreateCompatibleDC(nullptr);
    mask = gdi::CreateBitmap(7, 6, 1, 1, nullptr);
    previous = gdi::SelectObject(mask_dc, Obj(mask));
  }
  ~EdgeMask() override {
    // The mask is swapped out first because a selected bitmap cannot be deleted; the context goes
    // last.
    gdi::SelectObject(mask_dc, previous);
    gdi::DeleteObject(Obj(mask));
    gdi::DeleteDC(mask_dc);
  }
  gdi::HDC mask_dc;
  gdi::HBITMAP mask;
  gdi::HGDIOBJ previous;
};

TEST_F(EdgeMask, MarksTheBorderConnectedBackgroundAndReturnsIt) {
  // The sprite at (1, 1) of a larger source, so the region's origin matters.
  Canvas source(7, 6, kF);
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 5; ++i) source.Put(1 + i, 1 + j, kIslandSprite[std::size_t(j * 5 + i)]);
  gdi::HDC src = source.dc();
  int x = 1, y = 1, width = 5, height = 5;
  EXPECT_EQ(DrawEffect::BuildEdgeMask(mask_dc, src, x, y, width, height), kG);
  const std::vector<int> bits = MaskBits(mask_dc, 7, 6);
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 7; ++i) {
      // The mask is written from its own origin, whatever the source position: source pixel (1, 1)
      // is bit (0, 0). Columns 5 and 6 and row 5 lie beyond the region and must read 0.
      const bool border = i < 5 && j < 5 && (i == 0 || j == 0 || i == 4 || j == 4);
      EXPECT_EQ(bits[std::size_t(j * 7 + i)], border ? 1 : 0) << i << ", " << j;
    }
}

// With no foreground to stop it, the background must cover all 12 pixels and end at the region's
// edge, leaving the rest of the mask at 0.
TEST_F(EdgeMask, AllBackgroundGivesAllTransparent) {
  Canvas source(4, 3, kG);
  gdi::HDC src = source.dc();
  int x = 0, y = 0, width = 4, height = 3;
  EXPECT_EQ(DrawEffect::BuildEdgeMask(mask_dc, src, x, y, width, height), kG);
  const std::vector<int> bits = MaskBits(mask_dc, 7, 6);
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 7; ++i) EXPECT_EQ(bits[std::size_t(j * 7 + i)], i < 4 && j < 3 ? 1 : 0) << i << ", " << j;
}

TEST_F(EdgeMask, NegativeWidthIsMadePositiveAndStaysInsideTheMask) {
  // A 3 x 2 region: G G F / G F F; the mask beyond it holds ones that must stay.
  Canvas source(3, 2, {kG, kG, kF, kG, kF, kF});
  // Starting from ones complements the tests above, which expect zeros outside the region: here
  // the F pixels need an actual write of 0, and clearing too much would show.
  gdi::PatBlt(mask_dc, 0, 0, 7, 6, gdi::WHITENESS);
  gdi::HDC src = source.dc();
  int x = 0, y = 0, width = -3, height = 2;
  DrawEffect::BuildEdgeMask(mask_dc, src, x, y, width, height);
  // The caller's variable is changed, so code after the call can go on with the positive width.
  EXPECT_EQ(width, 3);
  const std::vector<int> bits = MaskBits(mask_dc, 7, 6);
  // The negative sign does not mirror the mask: the rows read 1 1 0 and 1 0 0 in source order,
  // where a mirrored mask would have 0 1 1 and 0 0 1.
  const std::vector<int> region = {1, 1, 0, 1, 0, 0};
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 7; ++i)
      EXPECT_EQ(bits[std::size_t(j * 7 + i)], i < 3 && j < 2 ? region[std::size_t(j * 3 + i)] : 1) << i << ", " << j;
}

} // namespace
} // namespace drawtest
