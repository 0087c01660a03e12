#include <algorithm>
#include <string>
#include <vector>

#include "tests/platform/gdi/raster_fixture.h"

namespace gdi {
namespace {

using FillTest = RasterTest;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Fills with a red brush, as the edge-mask builder does.
class RedBrush {
public:
  explicit RedBrush(HDC dc) : dc_(dc), brush_(CreateSolidBrush(kRed)), old_(SelectObject(dc, brush_)) {}
  ~RedBrush() {
    SelectObject(dc_, old_);
    DeleteObject(brush_);
  }

private:
  HDC dc_;
  HBRUSH brush_;
  HGDIOBJ old_;
};

TEST_F(FillTest, SurfaceFillFollowsFourConnectedPaths) {
  // '#' walls, '.' floor; the fill from the top-left reaches a, never b (only diagonal).
  const std::vector<std::string> maze = {
      "..#......", "#.#.####.", "#...#....", "#####.##.", "a.....#b#", "#######.#",
  };
  Canvas c(9, 6, 32);
  c.Fill([&](int x, int y) { return maze[y][x] == '#' ? kWhite : 0; });
  RedBrush red(c.dc);
  ASSERT_TRUE(ExtFloodFill(c.dc, 0, 0, 0, FLOODFILLSURFACE));
  EXPECT_TRUE(PixelsAre(c, [&](int x, int y) {
    const char m = maze[y][x];
    return m == '#' ? kWhite : (m == 'b' || (x == 7 && y == 5)) ? RGB(0, 0, 0) : kRed;
  }));
  // A seed that is not of the colour fills nothing.
  EXPECT_FALSE(ExtFloodFill(c.dc, 2, 0, 0, FLOODFILLSURFACE));
  EXPECT_FALSE(ExtFloodFill(c.dc, -1, 0, 0, FLOODFILLSURFACE));
  EXPECT_FALSE(ExtFloodFill(c.dc, 9, 0, 0, FLOODFILLSURFACE));
}

TEST_F(FillTest, BorderFillStopsAtTheBorderColour) {
  Canvas c(7, 7, 32);
  c.Fill([](int x, int y) { return x == 0 || y == 0 || x == 6 || y == 6 ? RGB(0, 0, 255) : RGB(x, y, 0); });
  RedBrush red(c.dc);
  ASSERT_TRUE(ExtFloodFill(c.dc, 3, 3, RGB(0, 0, 255), FLOODFILLBORDER));
  EXPECT_TRUE(PixelsAre(c, [](int x, int y) { return x == 0 || y == 0 || x == 6 || y == 6 ? RGB(0, 0, 255) : kRed; }));
  EXPECT_FALSE(ExtFloodFill(c.dc, 0, 0, RGB(0, 0, 255), FLOODFILLBORDER));
}

// A whole stage, and a serpentine one-pixel corridor, fill without
// exhausting the stack; a brush of the area's own colour still ends.
TEST_F(FillTest, LargeAndWindingAreas) {
  Canvas stage(600, 400, 32);
  {
    RedBrush red(stage.dc);
    ASSERT_TRUE(ExtFloodFill(stage.dc, 300, 200, 0, FLOODFILLSURFACE));
  }
  EXPECT_TRUE(PixelsAre(stage, [](int, int) { return kRed; }));
  ASSERT_TRUE(ExtFloodFill(stage.dc, 0, 0, kRed, FLOODFILLSURFACE)); // the default brush is white
  EXPECT_TRUE(PixelsAre(stage, [](int, int) { return kWhite; }));

  // Walls on every odd row, with a gap alternating between the ends.
  Canvas snake(600, 400, 1);
  auto wall = [](int x, int y) { return y % 2 == 1 && x != ((y / 2) % 2 ? 0 : 599); };
  snake.Fill([&](int x, int y) { return wall(x, y) ? kWhite : 0; });
  HBRUSH white = CreateSolidBrush(kWhite);
  HGDIOBJ old = SelectObject(snake.dc, white);
  ASSERT_TRUE(ExtFloodFill(snake.dc, 0, 0, 0, FLOODFILLSURFACE));
  SelectObject(snake.dc, old);
  DeleteObject(white);
  EXPECT_TRUE(PixelsAre(snake, [](int, int) { return kWhite; }));
}

// A solid rectangle filled straight gives FillRect's bytes and answer with a
// brush of the colour, in every format, however the rectangle meets the bitmap.
TEST_F(FillTest, SolidRectanglesMatchFillRectWithABrush) {
  const RECT rects[] = {
      {3, 2, 17, 9},   {0, 0, 1, 11},  {12, 0, 13, 11}, {0, 10, 13, 11},
      {-4, -3, 5, 4},  {8, 6, 40, 30}, {-9, 4, 200, 5}, {20, 0, 30, 11},
      {0, -5, 13, -1}, {5, 5, 5, 9},   {9, 3, 2, 8},    {-2147483647, -2147483647, 2147483647, 2147483647},
  };
  for (int bits : {1, 24, 32})
    for (const RECT& r : rects)
      for (COLORREF colour : {RGB(12, 200, 77), COLORREF(0xFF00FF80), RGB(255, 255, 255)}) {
        Canvas straight(13, 11, bits), brushed(13, 11, bits);
        straight.Fill(Noise(7, bits == 1));
        brushed.Fill(Noise(7, bits == 1));
        const bool filled = FillSolidRect(straight.dc, r, colour);
        HBRUSH brush = CreateSolidBrush(colour);
        EXPECT_EQ(filled, FillRect(brushed.dc, &r, brush) != 0);
        DeleteObject(brush);
        const BitmapView a = ViewBitmap(straight.bitmap), b = ViewBitmap(brushed.bitmap);
        bool same = true;
        for (int y = 0; y < a.height; ++y)
          same = same && std::equal(a.row0 + std::ptrdiff_t(y) * a.stride,
                                    a.row0 + std::ptrdiff_t(y) * a.stride + (a.width * a.bits_per_pixel + 7) / 8,
                                    b.row0 + std::ptrdiff_t(y) * b.stride);
        EXPECT_TRUE(same) << bits << " bits, rect " << r.left << "," << r.top << "," << r.right << "," << r.bottom
                          << ", colour 0x" << std::hex << colour;
      }
  EXPECT_FALSE(FillSolidRect(nullptr, {0, 0, 1, 1}, 0));
}

} // namespace
} // namespace gdi
