// Random transfers, each run twice: through the fast paths at each vector
// set, and with them off through the reference (a pixel at a time, a word at
// a time). Every operation, format pairing, extent sign, scale, bit offset
// and clipping case must give the same pixels.
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/rop.h"
#include "platform/gdi/rows/vector_set.h"
#include "tests/platform/gdi/raster_fixture.h"

namespace gdi {
namespace {

using rows::NameOf;
using rows::UseVectorSet;
using rows::VectorSet;
using rows::VectorSetsHere;
using rows::WidestVectorSet;

class FastPathTest : public RasterTest {
protected:
  void TearDown() override {
    UseVectorSet(WidestVectorSet());
    RasterTest::TearDown();
  }
};

// A few colours, so that colour-to-monochrome transfers meet the key often.
constexpr COLORREF kPalette[] = {RGB(255, 0, 128), RGB(255, 255, 255), 0, RGB(12, 200, 77), RGB(255, 0, 129)};

struct Transfer {
  int src_bpp, dest_bpp, src_w, src_h, dest_w, dest_h;
  int x, y, w, h, sx, sy, sw, sh;
  DWORD rop;
  COLORREF brush, src_bk, dest_bk, dest_text;
  bool same_bitmap; // the source is the destination
  unsigned seed;
  bool black_runs = false; // the source nearly black in every other run of 24 columns
};

Transfer RandomTransfer(std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto colour = [&] { return kPalette[pick(0, 4)]; };
  const int bpps[] = {1, 24, 32};
  // Half the cases use the operations with loops of their own.
  const DWORD named[] = {SRCCOPY, SRCAND, SRCPAINT, SRCINVERT, DSTANDNOTSRC, NOTSRCCOPY, DSTINVERT, PATCOPY};
  Transfer t{};
  t.src_bpp = bpps[pick(0, 2)];
  t.dest_bpp = bpps[pick(0, 2)];
  t.same_bitmap = pick(0, 9) == 0;
  if (t.same_bitmap) t.src_bpp = t.dest_bpp;
  t.src_w = pick(1, 100), t.src_h = pick(1, 4);
  t.dest_w = pick(1, 100), t.dest_h = pick(1, 4);
  if (t.same_bitmap) t.src_w = t.dest_w, t.src_h = t.dest_h;
  // Rectangles that may hang over any edge, run either way, at unit scale or
  // stretched; half of them cover most of both bitmaps, for long rows.
  const bool wide = pick(0, 1);
  t.w = wide ? pick(t.dest_w / 2, t.dest_w + 8) : pick(0, 90);
  if (!pick(0, 3)) t.w = -t.w;
  t.h = pick(0, 3) ? pick(0, 5) : pick(-5, 0);
  t.x = wide ? pick(-4, 8) : pick(-10, t.dest_w + 10), t.y = pick(-2, t.dest_h + 2);
  if (t.w < 0 && wide) t.x = t.dest_w - 1 - t.x;
  t.sx = wide ? pick(-4, 8) : pick(-10, t.src_w + 10), t.sy = pick(-2, t.src_h + 2);
  const int scale = pick(0, 3);
  t.sw = scale < 2 ? t.w : scale == 2 ? -t.w : pick(-90, 90);
  t.sh = pick(0, 2) ? t.h : pick(-5, 5);
  t.rop = pick(0, 1) ? named[pick(0, 7)] : DWORD(pick(0, 255)) << 16;
  t.brush = colour(), t.src_bk = colour(), t.dest_bk = colour(), t.dest_text = colour();
  t.seed = unsigned(rng());
  return t;
}

// The destination's pixels after the transfer.
std::vector<COLORREF> PixelsAfter(const Transfer& t) {
  Canvas src(t.src_w, t.src_h, t.src_bpp), dest(t.dest_w, t.dest_h, t.dest_bpp);
  std::mt19937 fill(t.seed);
  for (Canvas* c : {&src, &dest}) c->Fill([&](int, int) { return kPalette[fill() % 5]; });
  if (t.black_runs) // with one white pixel in each, a little further along on each row
    src.Fill([&](int x, int y) {
      return (x / 24) % 2 ? kPalette[fill() % 5] : x % 24 == y * 5 % 24 ? RGB(255, 255, 255) : RGB(0, 0, 0);
    });
  HBRUSH brush = CreateSolidBrush(t.brush);
  HGDIOBJ old = SelectObject(dest.dc, brush);
  SetBkColor(src.dc, t.src_bk);
  SetBkColor(dest.dc, t.dest_bk);
  SetTextColor(dest.dc, t.dest_text);
  HDC from = t.same_bitmap ? dest.dc : src.dc;
  if (t.same_bitmap) SetBkColor(dest.dc, t.src_bk);
  EXPECT_TRUE(StretchBlt(dest.dc, t.x, t.y, t.w, t.h, from, t.sx, t.sy, t.sw, t.sh, t.rop));
  std::vector<COLORREF> out;
  for (int y = 0; y < t.dest_h; ++y)
    for (int x = 0; x < t.dest_w; ++x) out.push_back(dest.At(x, y));
  SelectObject(dest.dc, old);
  DeleteObject(brush);
  return out;
}

// Fast and reference pixels of one transfer, with the case in the message.
void ExpectMatchesTheReference(const Transfer& t, const std::string& label) {
  const std::vector<COLORREF> fast = PixelsAfter(t);
  UseFastRops(false);
  const std::vector<COLORREF> reference = PixelsAfter(t);
  UseFastRops(true);
  ASSERT_EQ(fast, reference) << label << ": rop 0x" << std::hex << t.rop << std::dec << ", " << t.src_bpp << " to "
                             << t.dest_bpp << " bits, " << t.src_w << "x" << t.src_h << " to " << t.dest_w << "x"
                             << t.dest_h << ", dest " << t.x << "," << t.y << " " << t.w << "x" << t.h << ", source "
                             << t.sx << "," << t.sy << " " << t.sw << "x" << t.sh
                             << (t.same_bitmap ? ", one bitmap" : "");
}

// Tall transfers turned upside down at unit scale (the rows of such a
// transfer go to the loops as one run, read bottom to top), and sources
// with long runs of black.
TEST_F(FastPathTest, UpsideDownRowsAndBlackRunsMatchTheReference) {
  const COLORREF key = RGB(255, 0, 128), white = RGB(255, 255, 255);
  const Transfer cases[] = {
      // src, dest bpp, sizes, dest rect, source rect, rop, brush, src bk, dest bk, dest text
      {32, 32, 40, 9, 40, 9, 0, 0, 40, 9, 0, 8, 40, -9, SRCCOPY, 0, key, white, 0, false, 1},
      {32, 32, 40, 9, 40, 9, 39, 0, -40, 9, 0, 8, 40, -9, SRCCOPY, 0, key, white, 0, false, 2},
      {32, 32, 40, 9, 40, 9, 0, 8, 40, -9, 0, 0, 40, 9, SRCPAINT, 0, key, white, 0, false, 3},
      {32, 32, 40, 9, 40, 9, 0, 0, 40, 9, 0, 8, 40, -9, 0x00E20746, key, key, white, 0, false, 4},
      {1, 32, 40, 9, 40, 9, 0, 0, 40, 9, 0, 8, 40, -9, SRCAND, 0, key, white, 0, false, 5},
      {1, 32, 40, 9, 40, 9, 0, 0, 40, 9, 8, 8, 32, -9, SRCPAINT, 0, key, white, 0, false, 6},
      {32, 1, 40, 9, 40, 9, 0, 0, 40, 9, 0, 8, 40, -9, SRCCOPY, 0, key, white, 0, false, 7},
      // long runs of black painted on, either way up
      {32, 32, 100, 24, 100, 24, 0, 0, 100, 24, 0, 0, 100, 24, SRCPAINT, 0, key, white, 0, false, 8, true},
      {32, 32, 100, 24, 100, 24, 3, 0, 97, 24, 0, 23, 97, -24, SRCPAINT, 0, key, white, 0, false, 9, true},
  };
  for (VectorSet set : VectorSetsHere()) {
    if (HasFatalFailure()) break;
    UseVectorSet(set);
    for (const Transfer& t : cases)
      ExpectMatchesTheReference(t, std::string(NameOf(set)) + ", case " + std::to_string(t.seed));
  }
}

// Every set of row loops the machine can run, each on its own transfers.
TEST_F(FastPathTest, RandomTransfersMatchTheReference) {
  for (VectorSet set : VectorSetsHere()) {
    if (HasFatalFailure()) break;
    UseVectorSet(set);
    std::mt19937 rng(20261224 + unsigned(set));
    for (int i = 0; i < 10000 && !HasFatalFailure(); ++i)
      ExpectMatchesTheReference(RandomTransfer(rng), std::string(NameOf(set)) + ", case " + std::to_string(i));
  }
}

} // namespace
} // namespace gdi
