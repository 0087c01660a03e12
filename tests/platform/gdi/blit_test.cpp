/*
 * Runs BitBlt, StretchBlt, PatBlt and FillRect on small canvases of 1, 24 and 32 bits per pixel
 * and compares the destination with expected colours. These come from a formula or from Noise,
 * which gives the same value again for the same seed and position, so the input need not be saved.
 * Operation codes are checked in two layers: results against RopBit and Reference, then the fast
 * paths against the general one. UseFastRops switches between those paths for all contexts, so a
 * test that turns it off has to turn it on again.
 */
#include <vector>

#include "platform/gdi/rop.h"
#include "tests/platform/gdi/raster_fixture.h"

namespace gdi {
namespace {

using BlitTest = RasterTest;
constexpr COLORREF kWhite = RGB(255, 255, 255);
// RGB(255, 0, 127), used beside it, is one step away in blue, so the colour match has to be exact.
constexpr COLORREF kKey = RGB(255, 0, 128);

// Copies the canvas's pixels, to compare against after an operation.
std::vector<COLORREF> Pixels(const Canvas& c) {
  // Stored row by row: pixel (x, y) is at y * width + x, the index the fast path test uses with
  // its width of 70.
  std::vector<COLORREF> out;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) out.push_back(c.At(x, y));
  return out;
}

// The operation's value bit by bit: the reference for every path.
COLORREF Reference(unsigned index, COLORREF p, COLORREF s, COLORREF d) {
  COLORREF out = 0;
  // Each colour bit is combined on its own, and 24 steps leave the top byte 0 as in a COLORREF.
  // With index 0xCC the result bit is s whatever p and d are, so the source comes back.
  for (int b = 0; b < 24; ++b) out |= COLORREF(RopBit(index, (p >> b) & 1, (s >> b) & 1, (d >> b) & 1)) << b;
  return out;
}

// A pixel equal to the background colour of the source context becomes 1, read back as white;
// anything else becomes 0. The mask's background is set to the near miss, so using the wrong
// context would mark column 1 instead of column 0.
TEST_F(BlitTest, ColourToMonochromeMarksTheSourceBackground) {
  for (int bpp : {32, 24}) {
    Canvas src(9, 2, bpp), mask(9, 2, 1);
    src.Fill([](int x, int) { return x % 3 == 0 ? kKey : x % 3 == 1 ? RGB(255, 0, 127) : kWhite; });
    SetBkColor(src.dc, kKey);
    SetBkColor(mask.dc, RGB(255, 0, 127)); // the destination's colours play no part
    SetTextColor(mask.dc, kKey);
    ASSERT_TRUE(BitBlt(mask.dc, 0, 0, 9, 2, src.dc, 0, 0, SRCCOPY));
    EXPECT_TRUE(PixelsAre(mask, [](int x, int) { return x % 3 == 0 ? kWhite : 0; })) << bpp << " bits";
  }
}

// Here the bits pick from the destination context: 1 takes its background and 0 its text colour.
// In the colour to monochrome direction it is the source context that counts.
TEST_F(BlitTest, MonochromeToColourTakesTheDestinationColours) {
  for (int bpp : {32, 24}) {
    Canvas mask(10, 3, 1), dest(10, 3, bpp);
    mask.Fill([](int x, int y) { return (x + y) % 2 ? kWhite : 0; });
    SetBkColor(mask.dc, RGB(1, 1, 1)); // the source's colours play no part
    SetTextColor(mask.dc, RGB(2, 2, 2));
    SetBkColor(dest.dc, RGB(10, 20, 30));
    SetTextColor(dest.dc, RGB(40, 50, 60));
    ASSERT_TRUE(BitBlt(dest.dc, 0, 0, 10, 3, mask.dc, 0, 0, SRCCOPY));
    EXPECT_TRUE(PixelsAre(dest, [](int x, int y) { return (x + y) % 2 ? RGB(10, 20, 30) : RGB(40, 50, 60); }))
        << bpp << " bits";
  }
}

// Whole bytes of mask bits at a time: every bit offset, one to one and
// mirrored, into 32-bit and into monochrome pixels.
TEST_F(BlitTest, MonochromeRowsMoveWholeBytesInEitherDirection) {
  const auto bits = Noise(7, true);
  Canvas mask(45, 2, 1);
  mask.Fill(bits);
  for (int bpp : {32, 1})
    for (int sx = 0; sx < 9; ++sx)
      for (bool mirrored : {false, true}) {
        // Offsets 0 to 8 pass through all eight bit positions and into the next byte. The last
        // mask column read is 8 + 32 = 40, inside its 45.
        Canvas dest(40, 2, bpp);
        SetBkColor(dest.dc, bpp == 1 ? kWhite : RGB(10, 20, 30));
        SetTextColor(dest.dc, bpp == 1 ? 0 : RGB(40, 50, 60));
        // A width of -33 from column 35 runs down to column 3, the same span as 33 from column 3.
        // Mirrored with sx = 0, column 35 takes mask column 0 and column 3 takes mask column 32.
        ASSERT_TRUE(StretchBlt(dest.dc, mirrored ? 35 : 3, 0, mirrored ? -33 : 33, 2, mask.dc, sx, 0, 33, 2, SRCCOPY));
        EXPECT_TRUE(PixelsAre(dest,
                              [&](int x, int y) -> COLORREF {
                                if (x < 3 || x >= 36) return 0; // untouched
                                const bool one = bits(sx + (mirrored ? 35 - x : x - 3), y) != 0;
                                return bpp == 1 ? (one ? kWhite : 0) : one ? RGB(10, 20, 30) : RGB(40, 50, 60);
                              }))
            << bpp << " bits from column " << sx << (mirrored ? ", mirrored" : "");
      }
}

TEST_F(BlitTest, SameKindCopiesBitsDirectly) {
  Canvas a(12, 2, 1), b(12, 2, 1), c(5, 5, 32), d(5, 5, 24);
  a.Fill(Noise(1, true));
  // These colours would spoil the copy if the bits were turned into colours on the way; between
  // two monochrome bitmaps neither takes part.
  SetBkColor(a.dc, 0);
  SetBkColor(b.dc, RGB(9, 9, 9));
  ASSERT_TRUE(BitBlt(b.dc, 0, 0, 12, 2, a.dc, 0, 0, SRCCOPY));
  EXPECT_TRUE(PixelsAre(b, Noise(1, true)));
  c.Fill(Noise(2, false));
  SetBkColor(c.dc, Noise(2, false)(0, 0));
  ASSERT_TRUE(BitBlt(d.dc, 0, 0, 5, 5, c.dc, 0, 0, SRCCOPY));
  EXPECT_TRUE(PixelsAre(d, Noise(2, false)));
}

// Every one of the 256 codes on monochrome data, at an offset that splits
// bytes, against its truth table; pixels outside the rectangle keep their value.
TEST_F(BlitTest, AllCodesFollowTheirTruthTableOnMonochrome) {
  constexpr int kW = 27, kX = 3, kWidth = 19;
  Canvas src(kW, 1, 1), dest(kW, 1, 1);
  // Source columns come in pairs and destination columns alternate, so any four neighbours hold
  // all four source and destination bit pairs; with the two brushes that covers the eight rows of
  // a truth table.
  auto s_bit = [](int x) { return (x / 2) % 2 == 1; };
  auto d_bit = [](int x) { return x % 2 == 1; };
  src.Fill([&](int x, int) { return s_bit(x) ? kWhite : 0; });
  for (bool p : {false, true}) {
    HBRUSH brush = CreateSolidBrush(p ? kWhite : 0);
    HGDIOBJ old = SelectObject(dest.dc, brush);
    for (unsigned index = 0; index < 256; ++index) {
      dest.Fill([&](int x, int) { return d_bit(x) ? kWhite : 0; });
      // The source starts at column 2 and the destination at 3, so column x reads source column x
      // - 1 and the bits must be shifted within their bytes. The operation's index sits in bits 16
      // to 23 of the code.
      ASSERT_TRUE(BitBlt(dest.dc, kX, 0, kWidth, 1, src.dc, kX - 1, 0, (DWORD(index) << 16)));
      ASSERT_TRUE(PixelsAre(dest,
                            [&](int x, int) {
                              const bool inside = x >= kX && x < kX + kWidth;
                              const bool bit = inside ? RopBit(index, p, s_bit(x - 1), d_bit(x)) : d_bit(x);
                              return bit ? kWhite : 0;
                            }))
          << "code 0x" << std::hex << index << " pattern " << p;
    }
    SelectObject(dest.dc, old);
    DeleteObject(brush);
  }
}

TEST_F(BlitTest, GeneralEvaluationMatchesTheReferenceOnColour) {
  Canvas src(7, 3, 32), dest(7, 3, 32);
  const COLORREF brush_colour = RGB(0x5A, 0xC3, 0x0F);
  HBRUSH brush = CreateSolidBrush(brush_colour);
  HGDIOBJ old = SelectObject(dest.dc, brush);
  src.Fill(Noise(3, false));
  // Steps of 7 try 37 codes, from 0 to 252. The destination is refilled each time because an
  // operation may read it as well as write it.
  for (unsigned index = 0; index < 256; index += 7) {
    dest.Fill(Noise(4, false));
    ASSERT_TRUE(BitBlt(dest.dc, 0, 0, 7, 3, src.dc, 0, 0, DWORD(index) << 16));
    ASSERT_TRUE(PixelsAre(
        dest,
        [&](int x, int y) { return Reference(index, brush_colour, Noise(3, false)(x, y), Noise(4, false)(x, y)); }))
        << "code 0x" << std::hex << index;
  }
  SelectObject(dest.dc, old);
  DeleteObject(brush);
}

// Each fast path gives what the general evaluation gives, for every pairing
// of formats, on random data at offsets that split monochrome bytes.
TEST_F(BlitTest, FastPathsMatchTheGeneralEvaluation) {
  const DWORD rops[] = {SRCCOPY, SRCAND, SRCPAINT, NOTSRCCOPY, DSTINVERT, DSTANDNOTSRC, PATCOPY, SRCINVERT, MERGECOPY};
  // One to one, mirrored (a leftward destination) and stretched.
  struct Transfer {
    int x, width, src_width;
  };
  // -60 from column 64 runs down to column 5, so all three transfers write the same columns, 5 to
  // 64.
  const Transfer transfers[] = {{5, 60, 60}, {64, -60, 60}, {5, 60, 23}};
  for (const Transfer& t : transfers)
    for (int src_bpp : {1, 24, 32})
      for (int dest_bpp : {1, 24, 32})
        for (DWORD rop : rops) {
          Canvas src(70, 5, src_bpp), fast(70, 5, dest_bpp), general(70, 5, dest_bpp);
          src.Fill(Noise(5, src_bpp == 1));
          SetBkColor(src.dc, Noise(5, src_bpp == 1)(0, 0));
          HBRUSH brush = CreateSolidBrush(RGB(200, 100, 50));
          HGDIOBJ old_fast = SelectObject(fast.dc, brush), old_general = SelectObject(general.dc, brush);
          // Both start from the same pixels, brush and colours, so a difference can come only from
          // the path taken.
          for (Canvas* c : {&fast, &general}) {
            c->Fill(Noise(6, dest_bpp == 1));
            SetBkColor(c->dc, RGB(1, 2, 3));
            SetTextColor(c->dc, RGB(250, 251, 252));
          }
          ASSERT_TRUE(StretchBlt(fast.dc, t.x, 1, t.width, 3, src.dc, 2, 0, t.src_width, 3, rop));
          // The ASSERT above runs before the switch goes off. A failed one returns from the test,
          // so between these two switches it would leave the fast paths off for later tests.
          UseFastRops(false);
          StretchBlt(general.dc, t.x, 1, t.width, 3, src.dc, 2, 0, t.src_width, 3, rop);
          UseFastRops(true);
          const auto want = Pixels(general);
          EXPECT_TRUE(PixelsAre(fast, [&](int x, int y) { return want[std::size_t(y * 70 + x)]; }))
              << "rop 0x" << std::hex << rop << std::dec << " from " << src_bpp << " to " << dest_bpp << " bits, width "
              << t.width << " from " << t.src_width;
          SelectObject(fast.dc, old_fast);
          SelectObject(general.dc, old_general);
          DeleteObject(brush);
        }
}

// Source and destination rectangles hanging over each edge: only pixels
// inside both bitmaps are copied, the rest of the destination is untouched.
TEST_F(BlitTest, ClipsToDestinationAndSourceOnEveryEdge) {
  struct Case {
    int x, y, w, h, sx, sy;
  };
  const Case cases[] = {
      {-3, 0, 8, 4, 0, 0},      {7, 0, 8, 4, 0, 0},  {0, -2, 4, 6, 0, 0},  {0, 5, 4, 6, 0, 0}, // destination edges
      {0, 0, 8, 4, -3, 0},      {0, 0, 8, 4, 6, 0},  {0, 0, 4, 6, 0, -2},  {0, 0, 4, 6, 0, 4}, // source edges
      {-2, -2, 20, 20, -1, -3}, {20, 0, 4, 4, 0, 0}, {0, 0, 4, 4, 100, 0}, {2, 2, 0, 3, 0, 0}, // all, outside, empty
  };
  for (int bpp : {1, 32}) {
    for (const Case& c : cases) {
      Canvas src(9, 6, bpp), dest(10, 7, bpp);
      src.Fill(Noise(7, bpp == 1));
      dest.Fill(Noise(8, bpp == 1));
      SetBkColor(src.dc, 0);
      ASSERT_TRUE(BitBlt(dest.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, SRCCOPY));
      EXPECT_TRUE(PixelsAre(dest,
                            [&](int x, int y) {
                              // Maps a destination pixel back to its source. For {-3, 0, 8, 4, 0,
                              // 0} column 0 gives 0 + 3 + 0 = 3, so destination columns 0 to 4
                              // show source columns 3 to 7: clipping the left edge has to advance
                              // the source by the same amount.
                              const int sx = x - c.x + c.sx, sy = y - c.y + c.sy;
                              const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h && sx >= 0 &&
                                                  sx < 9 && sy >= 0 && sy < 6;
                              return inside ? Noise(7, bpp == 1)(sx, sy) : Noise(8, bpp == 1)(x, y);
                            }))
          << bpp << " bits, case at " << c.x << "," << c.y << " from " << c.sx << "," << c.sy;
    }
  }
}

TEST_F(BlitTest, OverlappingCopyWithinOneBitmap) {
  for (int bpp : {1, 32}) {
    Canvas c(16, 8, bpp);
    c.Fill(Noise(9, bpp == 1));
    // The copy moves pixels 2 right and 1 down over their own source. Written from the top left,
    // (3, 2) would be overwritten before it is read for (5, 3), so the expected values come from
    // the original noise.
    ASSERT_TRUE(BitBlt(c.dc, 3, 2, 12, 5, c.dc, 1, 1, SRCCOPY));
    EXPECT_TRUE(PixelsAre(c, [&](int x, int y) {
      const bool inside = x >= 3 && x < 15 && y >= 2 && y < 7;
      return inside ? Noise(9, bpp == 1)(x - 2, y - 1) : Noise(9, bpp == 1)(x, y);
    })) << bpp;
  }
}

TEST_F(BlitTest, MirroredStretchRunsLeftwardsFromTheOrigin) {
  for (int bpp : {1, 24, 32}) {
    Canvas src(200, 40, bpp), dest(200, 40, bpp);
    src.Fill(Noise(10, bpp == 1));
    SetBkColor(src.dc, 0);
    // A negative width includes its origin, so 199 down to 0 makes the full 200 columns.
    ASSERT_TRUE(StretchBlt(dest.dc, 199, 0, -200, 40, src.dc, 0, 0, 200, 40, SRCCOPY));
    EXPECT_TRUE(PixelsAre(dest, [&](int x, int y) { return Noise(10, bpp == 1)(199 - x, y); })) << bpp;
  }
}

TEST_F(BlitTest, StretchPicksNearestPixels) {
  Canvas src(3, 2, 32), big(6, 4, 32), small(2, 1, 32), flipped(3, 2, 32);
  src.Fill([](int x, int y) { return RGB(x * 10, y * 10, 0); });
  ASSERT_TRUE(StretchBlt(big.dc, 0, 0, 6, 4, src.dc, 0, 0, 3, 2, SRCCOPY));
  EXPECT_TRUE(PixelsAre(big, [](int x, int y) { return RGB(x / 2 * 10, y / 2 * 10, 0); }));
  ASSERT_TRUE(StretchBlt(small.dc, 0, 0, 2, 1, src.dc, 0, 0, 3, 2, SRCCOPY));
  EXPECT_EQ(small.At(0, 0), RGB(0, 10, 0)); // pixel centres: rows 0.5 -> 1, columns 0.75 -> 0, 2.25 -> 2
  EXPECT_EQ(small.At(1, 0), RGB(20, 10, 0));
  // A negative source extent runs leftwards and upwards from the source origin.
  ASSERT_TRUE(StretchBlt(flipped.dc, 0, 0, 3, 2, src.dc, 2, 1, -3, -2, SRCCOPY));
  EXPECT_TRUE(PixelsAre(flipped, [](int x, int y) { return RGB((2 - x) * 10, (1 - y) * 10, 0); }));
  // Zero extents draw nothing.
  EXPECT_TRUE(StretchBlt(flipped.dc, 0, 0, 0, 2, src.dc, 0, 0, 3, 2, SRCCOPY));
  EXPECT_TRUE(StretchBlt(flipped.dc, 0, 0, 3, 2, src.dc, 0, 0, 0, 2, SRCCOPY));
  EXPECT_TRUE(PixelsAre(flipped, [](int x, int y) { return RGB((2 - x) * 10, (1 - y) * 10, 0); }));
}

// Extents near the limits of their type neither overflow nor reach outside.
TEST_F(BlitTest, HugeExtentsStayInside) {
  Canvas src(4, 4, 32), dest(6, 6, 32);
  src.Fill([](int, int) { return RGB(9, 9, 9); });
  EXPECT_TRUE(StretchBlt(dest.dc, INT32_MIN + 10, 0, INT32_MAX, 6, src.dc, 0, 0, 4, 4, SRCCOPY));
  EXPECT_TRUE(StretchBlt(dest.dc, 5, 5, INT32_MIN + 1, INT32_MIN + 1, src.dc, 3, 3, INT32_MIN + 1, -4, SRCCOPY));
  // INT32_MAX - 1 plus INT32_MAX does not fit in 32 bits, so the far edge has to be found in wider
  // arithmetic or clipped first.
  EXPECT_TRUE(BitBlt(dest.dc, INT32_MAX - 1, INT32_MAX - 1, INT32_MAX, INT32_MAX, src.dc, 0, 0, SRCCOPY));
  EXPECT_TRUE(BitBlt(dest.dc, 0, 0, INT32_MAX, INT32_MAX, src.dc, INT32_MIN, INT32_MIN, SRCCOPY));
  // The exclusive right and bottom edges come to -1, before the bitmap starts, so no white reaches
  // the pixel checked below.
  EXPECT_TRUE(PatBlt(dest.dc, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, WHITENESS));
  // The first call reaches columns 0 to 8 and draws them from the last source column.
  EXPECT_EQ(dest.At(0, 0), RGB(9, 9, 9));
}

TEST_F(BlitTest, PatternOperationsUseTheBrush) {
  Canvas c(8, 4, 32), m(20, 2, 1);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  HGDIOBJ old = SelectObject(c.dc, blue);
  ASSERT_TRUE(PatBlt(c.dc, 1, 1, 3, 2, PATCOPY));
  EXPECT_TRUE(PixelsAre(c, [](int x, int y) { return x >= 1 && x < 4 && y >= 1 && y < 3 ? RGB(0, 0, 255) : 0; }));
  ASSERT_TRUE(PatBlt(c.dc, 0, 0, 8, 4, DSTINVERT));
  EXPECT_EQ(c.At(0, 0), kWhite);
  EXPECT_EQ(c.At(1, 1), RGB(255, 255, 0));
  EXPECT_FALSE(PatBlt(c.dc, 0, 0, 8, 4, SRCCOPY)) << "no source to read";
  SelectObject(c.dc, old);

  // Right and bottom edges are exclusive: columns 5 to 13 are painted, across the byte boundary at
  // 8.
  const RECT r{5, 0, 14, 2};
  ASSERT_EQ(FillRect(m.dc, &r, blue), 1); // blue is dark: black on monochrome
  HBRUSH white = CreateSolidBrush(kWhite);
  // The first is clipped to the bitmap; the second has equal left and right edges, which paints
  // nothing yet still reports 1.
  const RECT all{-5, -5, 50, 50}, none{4, 0, 4, 2};
  ASSERT_EQ(FillRect(c.dc, &all, white), 1);
  ASSERT_EQ(FillRect(c.dc, &none, blue), 1);
  EXPECT_TRUE(PixelsAre(c, [](int, int) { return kWhite; }));
  ASSERT_EQ(FillRect(m.dc, &all, white), 1);
  ASSERT_EQ(FillRect(m.dc, &r, blue), 1);
  EXPECT_TRUE(PixelsAre(m, [](int x, int) { return x >= 5 && x < 14 ? 0 : kWhite; }));
  DeleteObject(white);
  DeleteObject(blue);
}

// A null destination fails; a null source fails only when the operation reads one, which WHITENESS
// does not.
TEST_F(BlitTest, RefusesMissingContexts) {
  Canvas c(4, 4, 32);
  EXPECT_FALSE(BitBlt(nullptr, 0, 0, 4, 4, c.dc, 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(c.dc, 0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));
  EXPECT_TRUE(BitBlt(c.dc, 0, 0, 4, 4, nullptr, 0, 0, WHITENESS)) << "no source needed";
  EXPECT_EQ(c.At(3, 3), kWhite);
}

} // namespace
} // namespace gdi
