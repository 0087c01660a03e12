// The glyphs a bitmap keeps for drawing at a device's resolution: which
// writes take them away (and how much of them), which copies carry them,
// and the blend that draws them beside its plain loop at every vector set.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/rows/glyph_rows.h"
#include "platform/gdi/rows/vector_set.h"
#include "platform/gdi/text_runs.h"

namespace gdi {
namespace {

// A white 32-bit surface with "文字" drawn at (10, 10) in a 16-pixel face.
struct Surface {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 80, 40);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HFONT font = CreateFont({"ＭＳ ゴシック", 12, FW_NORMAL});
  HGDIOBJ old_font = SelectObject(dc, font);
  Surface() {
    FillSolidRect(dc, {0, 0, 80, 40}, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
  }
  ~Surface() {
    SelectObject(dc, old_font);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  void Write(int x = 10, int y = 10) {
    RECT r{x, y, 80, 40};
    DrawTextW(dc, u"文字", &r, 0);
  }
  std::vector<RECT> Boxes() const { return TextBoxesOf(bitmap); }
};

class TextRunsTest : public ::testing::Test {
protected:
  void SetUp() override { KeepTextForScaling(true); }
  void TearDown() override { KeepTextForScaling(false); }
};

TEST_F(TextRunsTest, EachGlyphIsKeptWithABoxOnePixelBeyondItsInk) {
  Surface s;
  s.Write();
  const std::vector<RECT> boxes = s.Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  // Both glyphs of a 16-pixel line sit in its 16-pixel cells, the second after the first.
  EXPECT_LT(boxes[0].left, boxes[1].left);
  for (const RECT& b : boxes) {
    EXPECT_GE(b.left, 9);
    EXPECT_GE(b.top, 9);
    EXPECT_LE(b.right, 43);
    EXPECT_LE(b.bottom, 28);
  }
}

TEST_F(TextRunsTest, NothingIsKeptWhileNoWindowIsEnlarged) {
  KeepTextForScaling(false);
  Surface s;
  s.Write();
  EXPECT_TRUE(s.Boxes().empty());
}

TEST_F(TextRunsTest, DrawingOverAGlyphTakesAwayWhatItCovers) {
  struct Case {
    const char* what;
    void (*draw)(HDC dc);
    int boxes; // the boxes left to draw in (-1: the first glyph's, narrowed from the left, and the second's)
  };
  const Case cases[] = {
      {"a fill beside the text",
       [](HDC dc) {
         FillSolidRect(dc, {50, 0, 80, 40}, RGB(1, 2, 3));
       },
       2},
      {"a fill over the first glyph",
       [](HDC dc) {
         FillSolidRect(dc, {0, 0, 27, 40}, RGB(1, 2, 3));
       },
       1},
      {"a fill over the left of the first, top to bottom",
       [](HDC dc) {
         FillSolidRect(dc, {0, 0, 14, 40}, 0);
       },
       -1},
      // The first draws around the pixel, in four boxes.
      {"a pixel inside the first", [](HDC dc) { SetPixelV(dc, 15, 16, RGB(9, 9, 9)); }, 5},
      {"a masked paint over both", [](HDC dc) { PatBlt(dc, 0, 0, 80, 40, DSTINVERT); }, 0},
      {"a view to write through", [](HDC dc) { ViewBitmap(SelectedBitmap(dc)); }, 0},
      {"a flood fill", [](HDC dc) { ExtFloodFill(dc, 70, 35, RGB(255, 255, 255), FLOODFILLSURFACE); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Surface s;
    s.Write();
    const std::vector<RECT> before = s.Boxes();
    c.draw(s.dc);
    const std::vector<RECT> after = s.Boxes();
    if (c.boxes >= 0) {
      EXPECT_EQ(after.size(), std::size_t(c.boxes));
      continue;
    }
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].left, 14);
    EXPECT_EQ(after[0].right, before[0].right);
  }
}

// Glyphs are found by where they lie: far apart, across the lookup's cell
// edges and beyond its last cells on a wide surface, and still in the order
// they were drawn, whatever their places.
TEST_F(TextRunsTest, GlyphsAnywhereOnAWideSurfaceAreFoundInDrawingOrder) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 3000, 120);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HFONT font = CreateFont({"ＭＳ ゴシック", 12, FW_NORMAL});
  HGDIOBJ old_font = SelectObject(dc, font);
  FillSolidRect(dc, {0, 0, 3000, 120}, RGB(255, 255, 255));
  SetBkMode(dc, TRANSPARENT);
  const int lefts[] = {2900, 24, 2100, 1000, 50}; // drawn in this order
  for (int i = 0; i < 5; ++i) {
    RECT r{lefts[i], 20 + 17 * i, 3000, 120};
    DrawTextW(dc, u"文字", &r, 0);
  }
  std::vector<RECT> boxes = TextBoxesOf(bitmap);
  ASSERT_EQ(boxes.size(), 10u);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(boxes[std::size_t(2 * i)].left, lefts[i], 2) << i;
  // A fill far out takes the glyphs there and only those, as does one
  // across cell edges; a band across the surface narrows the last line.
  FillSolidRect(dc, {2890, 0, 3000, 120}, 0);
  FillSolidRect(dc, {20, 30, 80, 60}, 0);
  FillSolidRect(dc, {0, 100, 3000, 120}, 0);
  boxes = TextBoxesOf(bitmap);
  ASSERT_EQ(boxes.size(), 6u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(boxes[std::size_t(2 * i)].left, lefts[i + 2], 2) << i;
  EXPECT_EQ(boxes[4].bottom, 100);
  EXPECT_EQ(boxes[5].bottom, 100);
  SelectObject(dc, old_font);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(TextRunsTest, APlainCopyCarriesTheGlyphsAndNoOtherTransferDoes) {
  struct Case {
    const char* what;
    BOOL (*copy)(HDC to, HDC from);
    std::size_t carried;
  };
  const Case cases[] = {
      {"SRCCOPY one to one", [](HDC to, HDC from) { return BitBlt(to, 100, 5, 80, 40, from, 0, 0, SRCCOPY); }, 2},
      {"SRCCOPY of the second glyph only",
       [](HDC to, HDC from) { return BitBlt(to, 0, 0, 40, 40, from, 27, 0, SRCCOPY); }, 1},
      {"SRCAND", [](HDC to, HDC from) { return BitBlt(to, 0, 0, 80, 40, from, 0, 0, SRCAND); }, 0},
      {"a stretch", [](HDC to, HDC from) { return StretchBlt(to, 0, 0, 160, 80, from, 0, 0, 80, 40, SRCCOPY); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Surface s;
    s.Write();
    HDC to = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateCompatibleBitmap(nullptr, 200, 100);
    HGDIOBJ old = SelectObject(to, target);
    ASSERT_TRUE(c.copy(to, s.dc));
    const std::vector<RECT> carried = TextBoxesOf(target);
    EXPECT_EQ(carried.size(), c.carried);
    if (c.carried == 2) { // moved by the copy's offset
      EXPECT_EQ(carried[0].left, s.Boxes()[0].left + 100);
      EXPECT_EQ(carried[0].top, s.Boxes()[0].top + 5);
    }
    SelectObject(to, old);
    DeleteObject(target);
    DeleteDC(to);
  }
}

TEST_F(TextRunsTest, DrawnAtScaleGlyphsLandWhereTheirPixelsAreAndNothingElseChanges) {
  Surface s;
  s.Write();
  constexpr int k = 2;
  std::vector<std::uint32_t> device(80 * k * 40 * k, 0x00ABCDEF);
  DrawTextAtScale(s.bitmap, k, {0, 0, 80, 40}, device.data(), 80 * k * 4);
  const std::vector<RECT> boxes = s.Boxes();
  for (int y = 0; y < 40 * k; ++y)
    for (int x = 0; x < 80 * k; ++x) {
      bool inside = false;
      for (const RECT& b : boxes)
        inside = inside || (x >= b.left * k && x < b.right * k && y >= b.top * k && y < b.bottom * k);
      if (!inside) {
        ASSERT_EQ(device[std::size_t(y) * 80 * k + x], 0x00ABCDEFu) << x << "," << y;
      }
    }
  // Inside, the white from before the text and the text's ink.
  int white = 0, ink = 0;
  for (int y = boxes[0].top * k; y < boxes[0].bottom * k; ++y)
    for (int x = boxes[0].left * k; x < boxes[0].right * k; ++x) {
      const std::uint32_t p = device[std::size_t(y) * 80 * k + x];
      white += p == 0xFFFFFF;
      ink += p != 0xFFFFFF && p != 0x00ABCDEF;
    }
  EXPECT_GT(white, 0);
  EXPECT_GT(ink, 0);
}

// Glyphs alone on a plain ground take a one-pass paint; every other
// arrangement gives back all grounds first. Both must equal the reference.
TEST_F(TextRunsTest, DrawnAtScaleEqualsThePlainReferenceInEveryArrangement) {
  struct Scene {
    const char* what;
    void (*make)(Surface& s);
    RECT area;
  };
  const Scene scenes[] = {
      {"text alone on white", [](Surface& s) { s.Write(); }, {0, 0, 80, 40}},
      {"an area cutting through the glyphs", [](Surface& s) { s.Write(); }, {13, 12, 31, 23}},
      {"text over text",
       [](Surface& s) {
         s.Write();
         SetTextColor(s.dc, RGB(200, 0, 0));
         s.Write(13, 11);
       },
       {0, 0, 80, 40}},
      {"text on a picture",
       [](Surface& s) {
         for (int x = 0; x < 80; ++x) FillSolidRect(s.dc, {x, 0, x + 1, 40}, RGB(x * 3, 255 - x * 2, 90));
         s.Write();
       },
       {0, 0, 80, 40}},
      {"a glyph drawn around a pixel",
       [](Surface& s) {
         s.Write();
         SetPixelV(s.dc, 15, 16, RGB(9, 9, 9));
       },
       {0, 0, 80, 40}},
      {"glyphs copied to another place",
       [](Surface& s) {
         Surface from;
         from.Write(3, 2);
         BitBlt(s.dc, 21, 13, 50, 20, from.dc, 0, 0, SRCCOPY);
       },
       {0, 0, 80, 40}},
  };
  for (const Scene& scene : scenes)
    for (int k : {2, 3})
      for (rows::VectorSet set : rows::VectorSetsHere()) {
        SCOPED_TRACE(std::string(scene.what) + " x" + std::to_string(k) + " " + rows::NameOf(set));
        rows::UseVectorSet(set);
        Surface s;
        scene.make(s);
        ASSERT_FALSE(s.Boxes().empty());
        const int width = 80 * k;
        std::vector<std::uint32_t> fast(std::size_t(width) * 40 * k);
        for (std::size_t i = 0; i < fast.size(); ++i) fast[i] = std::uint32_t(i * 2654435761u) & 0x00FFFFFF;
        std::vector<std::uint32_t> plain = fast;
        const std::size_t at = std::size_t(scene.area.top * k) * width + std::size_t(scene.area.left * k);
        DrawTextAtScale(s.bitmap, k, scene.area, fast.data() + at, width * 4);
        DrawTextAtScaleReference(s.bitmap, k, scene.area, plain.data() + at, width * 4);
        EXPECT_EQ(fast, plain);
      }
  rows::UseVectorSet(rows::WidestVectorSet());
}

// Blocks of several rows with padding between them, which no kernel may touch.
TEST(GlyphBlend, EveryVectorSetEqualsThePlainLoop) {
  std::mt19937 random(7);
  constexpr std::uint32_t kPad = 0xA5A5A5A5;
  for (rows::VectorSet set : rows::VectorSetsHere()) {
    rows::UseVectorSet(set);
    for (int n : {0, 1, 3, 7, 8, 9, 13, 31, 64})
      for (int h : {1, 3}) {
        const int stride = n + 5, coverage_stride = n + 3;
        std::vector<std::uint32_t> pixels(std::size_t(stride * h), kPad);
        std::vector<std::uint8_t> coverage(std::size_t(coverage_stride * h));
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < n; ++x) {
            pixels[std::size_t(y * stride + x)] = random() & 0x00FFFFFF;
            const unsigned pick = random() % 4; // none, full and partial coverage all occur
            coverage[std::size_t(y * coverage_stride + x)] = std::uint8_t(pick == 0   ? 0
                                                                          : pick == 1 ? 255
                                                                                      : random() % 256);
          }
        if (n >= 8) std::fill_n(coverage.begin(), 8, 0); // eight with no coverage at once
        const std::uint32_t colour = random() & 0x00FFFFFF, ground = random() & 0x00FFFFFF;
        auto block = [&](std::vector<std::uint32_t>& p) {
          return rows::PixelBlock{p.data(), std::ptrdiff_t(stride * 4), n, h};
        };
        const rows::CoverageRows rows_of{coverage.data(), coverage_stride};
        auto reference = [&](std::vector<std::uint32_t> p, bool over_ground) {
          for (int y = 0; y < h; ++y) {
            std::uint32_t* row = p.data() + y * stride;
            if (over_ground) std::fill_n(row, n, ground);
            rows::ReferenceBlendGlyphRow(row, coverage.data() + y * coverage_stride, n, colour);
          }
          return p;
        };
        std::vector<std::uint32_t> blended = pixels, painted = pixels, filled = pixels, plain = pixels;
        rows::BlendGlyph(block(blended), rows_of, colour);
        rows::PaintGlyphOverGround(block(painted), rows_of, colour, ground);
        rows::FillGlyphGround(block(filled), ground);
        for (int y = 0; y < h; ++y) std::fill_n(plain.begin() + y * stride, n, ground);
        EXPECT_EQ(blended, reference(pixels, false)) << rows::NameOf(set) << " " << n << "x" << h;
        EXPECT_EQ(painted, reference(pixels, true)) << rows::NameOf(set) << " " << n << "x" << h;
        EXPECT_EQ(filled, plain) << rows::NameOf(set) << " " << n << "x" << h;
        // A plain ground, then one pixel of it off in its lowest bit or its top
        // byte only: the first of the block or the last (in the tail of a row).
        for (const std::uint32_t off : {0u, 1u, 0x01000000u})
          for (const int at : {0, (h - 1) * stride + n - 1}) {
            std::vector<std::uint32_t> ground_block = plain;
            if (n > 0) ground_block[std::size_t(at)] ^= off;
            const bool fast = rows::IsPlainGround(ground_block.data(), stride * 4, n, h, ground);
            EXPECT_EQ(fast, rows::ReferenceIsPlainGround(ground_block.data(), stride * 4, n, h, ground));
            EXPECT_EQ(fast, off == 0 || n == 0) << rows::NameOf(set) << " " << n << "x" << h << " " << off << " " << at;
          }
      }
  }
  rows::UseVectorSet(rows::WidestVectorSet());
}

} // namespace
} // namespace gdi
