// The mask effects, each on a small region that shows its rule.
#include <gtest/gtest.h>

#include <functional>

#include "tests/draw/draw_fixture.h"

namespace drawtest {
namespace {

using namespace DrawEffect;

// Differs from the key colour and from the input pixels used below, so the mask logic never treats
// the frame as transparent and a stray write onto it shows up in FrameKept.
constexpr COLORREF kOutside = RGB(7, 7, 7);

// A region of the given size at (1, 1) of a canvas one pixel larger on every side.
class Region {
public:
  // The frame is filled first and the pixels are then put one step in from the top left corner.
  // `pixels` must hold at least width * height entries in row order, since nothing checks its
  // size.
  Region(int width, int height, const Pixels& pixels)
      : width_(width), height_(height), canvas_(width + 2, height + 2, kOutside) {
    for (int j = 0; j < height; ++j)
      for (int i = 0; i < width; ++i) canvas_.Put(1 + i, 1 + j, pixels[std::size_t(j * width + i)]);
  }
  gdi::HDC dc() const { return canvas_.dc(); }
  // Returns the pixels in the row order the constructor takes, so input and result can be compared
  // index by index.
  Pixels Inside() const {
    Pixels out;
    for (int j = 0; j < height_; ++j)
      for (int i = 0; i < width_; ++i) out.push_back(canvas_.At(1 + i, 1 + j));
    return out;
  }
  // Nothing outside the region changes.
  ::testing::AssertionResult FrameKept() const {
    // Walks the whole canvas but tests just the outermost rows and columns, and stops at the first
    // changed pixel so that the failure names it.
    for (int j = 0; j < height_ + 2; ++j)
      for (int i = 0; i < width_ + 2; ++i)
        if ((i == 0 || j == 0 || i == width_ + 1 || j == height_ + 1) && canvas_.At(i, j) != kOutside)
          return ::testing::AssertionFailure() << "frame pixel (" << i << ", " << j << ") is " << Hex(canvas_.At(i, j));
    return ::testing::AssertionSuccess();
  }

private:
  int width_, height_;
  Canvas canvas_;
};

using Effect = std::function<void(gdi::HDC, int, int, int, int)>;

// Runs an effect on a 4 x 2 region and returns the region afterwards.
Pixels Apply4x2(const Effect& effect, const Pixels& pixels) {
  // A fresh region for each call keeps effects from adding up: two calls with the same pixels
  // start from the same picture, even within one test.
  Region region(4, 2, pixels);
  effect(region.dc(), 1, 1, 4, 2);
  EXPECT_TRUE(region.FrameKept());
  return region.Inside();
}

// Runs in key-colour mode, as DrawTest sets it. Tests that do not assign effect_color rely on its
// start value and expect black.
class Effects : public DrawTest {};

// Read as two rows of four. The key pixels are at index 0 and 5; the rest are opaque, with pure
// black and white for the extremes and an odd channel, 51, to show rounding.
const Pixels kMixed = {kKey, kA, RGB(10, 20, 30), kWhite, kB, kKey, kBlack, RGB(200, 100, 51)};

TEST_F(Effects, ApplyMaskEffectDispatchesTheSevenStylesAndIgnoresOthers) {
  // The position in this array is the style number, so the order of the entries is what is being
  // tested.
  const Effect direct[] = {
      FillKeyColor,
      ShadeCheckerboard,
      BlendEffectColor,
      TintGray,
      [](gdi::HDC dc, int x, int y, int w, int h) { ShadePattern(dc, x, y, w, h, 0); },
      [](gdi::HDC dc, int x, int y, int w, int h) { ShadePattern(dc, x, y, w, h, 1); },
      [](gdi::HDC dc, int x, int y, int w, int h) { ShadePattern(dc, x, y, w, h, 2); },
  };
  effect_color = RGB(30, 60, 90); // so that every style leaves its own mark
  for (std::int16_t style = 0; style < 7; ++style) {
    SCOPED_TRACE(style);
    const Pixels via =
        Apply4x2([&](gdi::HDC dc, int x, int y, int w, int h) { ApplyMaskEffect(dc, style, x, y, w, h); }, kMixed);
    EXPECT_TRUE(SamePixels(via, Apply4x2(direct[style], kMixed), 4));
    // Without this, a style that did nothing on both routes would pass the comparison.
    EXPECT_NE(via, kMixed);
  }
  // One value just past each end of the valid range and one far above it.
  for (std::int16_t style : {7, -1, 300}) {
    SCOPED_TRACE(style);
    const Pixels via =
        Apply4x2([&](gdi::HDC dc, int x, int y, int w, int h) { ApplyMaskEffect(dc, style, x, y, w, h); }, kMixed);
    EXPECT_TRUE(SamePixels(via, kMixed, 4));
  }
}

TEST_F(Effects, FillKeyColorPaintsOnlyKeyPixels) {
  EXPECT_TRUE(SamePixels(Apply4x2(FillKeyColor, kMixed),
                         {kBlack, kA, RGB(10, 20, 30), kWhite, kB, kBlack, kBlack, RGB(200, 100, 51)}, 4));
  // The last pixel is one step of blue away from the key, so a match that is not exact would paint
  // it.
  const Pixels no_key = {kA, kB, kWhite, kBlack, kA, kB, kWhite, RGB(255, 0, 127)};
  EXPECT_TRUE(SamePixels(Apply4x2(FillKeyColor, no_key), no_key, 4));
  effect_color = RGB(1, 2, 3);
  // Index 5 is the key pixel in column 1 of row 1.
  EXPECT_EQ(Apply4x2(FillKeyColor, kMixed)[5], RGB(1, 2, 3));
  effect_color = gdi::SystemColour(gdi::COLOR_WINDOW); // translated to white
  EXPECT_EQ(Apply4x2(FillKeyColor, kMixed)[5], kWhite);
}

TEST_F(Effects, ShadeCheckerboardPaintsOddPixelsKeyColouredOrNot) {
  const Pixels all_a = {kA, kKey, kA, kA, kKey, kA, kA, kA};
  // Pixels whose column plus row is odd are painted: index 1, 3, 4 and 6. The key pixels are at 1
  // and 4, so this effect must not skip them.
  EXPECT_TRUE(SamePixels(Apply4x2(ShadeCheckerboard, all_a), {kA, kBlack, kA, kBlack, kBlack, kA, kBlack, kA}, 4));
}

TEST_F(Effects, BlendEffectColorHalvesTowardTheEffectColour) {
  // With a black effect colour each channel is halved and the fraction dropped: 255 gives 127 and
  // 51 gives 25. Key pixels stay.
  EXPECT_TRUE(SamePixels(
      Apply4x2(BlendEffectColor, kMixed),
      {kKey, RGB(100, 0, 0), RGB(5, 10, 15), RGB(127, 127, 127), RGB(0, 0, 100), kKey, kBlack, RGB(100, 50, 25)}, 4));
  effect_color = kWhite;
  // The sum is halved, not each part: (51 + 255) / 2 = 153, while 25 + 127 would give 152.
  // Likewise (200 + 255) / 2 drops to 227.
  EXPECT_EQ(Apply4x2(BlendEffectColor, kMixed)[7], RGB(227, 177, 153));
}

TEST_F(Effects, TintGrayRoundsHalvesToEvenAndScalesTheEffectColour) {
  struct Case {
    COLORREF effect, input, expected;
  };
  // The grey level is v = 0.3 r + 0.5 g + 0.2 b, so RGB(100, 200, 50) gives 30 + 100 + 10 = 140.
  // Each channel of the result is then the effect channel times v, divided by 255.
  const Case cases[] = {
      {kWhite, RGB(100, 200, 50), RGB(140, 140, 140)},
      {RGB(255, 0, 0), RGB(100, 200, 50), RGB(140, 0, 0)},
      {kBlack, RGB(100, 200, 50), kBlack},
      {kWhite, RGB(0, 1, 0), kBlack},       // v = 0.5 goes to 0
      {kWhite, RGB(0, 3, 0), RGB(2, 2, 2)}, // v = 1.5 goes to 2
      {RGB(100, 0, 0), RGB(255, 255, 255), RGB(100, 0, 0)},
      {RGB(100, 0, 0), RGB(0, 0, 127), RGB(9, 0, 0)}, // v = 25.4 -> 25; 100 * 25 div 255 = 9
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.effect) + " on " + Hex(c.input));
    effect_color = c.effect;
    // The key pixels at index 1 and 7 must come through untinted.
    const Pixels out = Apply4x2(TintGray, {c.input, kKey, c.input, c.input, c.input, c.input, c.input, kKey});
    EXPECT_TRUE(
        SamePixels(out, {c.expected, kKey, c.expected, c.expected, c.expected, c.expected, c.expected, kKey}, 4));
  }
}

TEST_F(Effects, ShadePatternPaintsItsShareOfOpaquePixels) {
  const Pixels opaque(8, kA);
  struct Case {
    int pattern;
    Pixels expected;
  };
  const COLORREF o = kA, k = kBlack;
  // Pattern 0 paints six of the eight pixels, pattern 1 four and pattern 2 two. Patterns 0 and 2
  // complement each other: 2 paints just index 0 and 6, which 0 leaves.
  const Case cases[] = {
      {0, {o, k, k, k, k, k, o, k}},
      {1, {o, k, o, k, k, o, k, o}},
      {2, {k, o, o, o, o, o, k, o}},
      {3, opaque}, // no such pattern: nothing
      {-1, opaque},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_TRUE(SamePixels(
        Apply4x2([&](gdi::HDC dc, int x, int y, int w, int h) { ShadePattern(dc, x, y, w, h, c.pattern); }, opaque),
        c.expected, 4));
  }
  // Key-coloured pixels are never painted.
  const Pixels keyed = {kA, kKey, kKey, kKey, kKey, kKey, kA, kKey};
  // The opaque pixels stand exactly where pattern 0 paints nothing, so any change here means that
  // a key pixel was painted.
  EXPECT_TRUE(SamePixels(
      Apply4x2([](gdi::HDC dc, int x, int y, int w, int h) { ShadePattern(dc, x, y, w, h, 0); }, keyed), keyed, 4));
}

TEST_F(Effects, DrawInvertedComplementsOpaquePixels) {
  // Each channel becomes 255 minus itself, for example 51 to 204. An inverted key would be RGB(0,
  // 255, 127), so leaving it alone is visible.
  EXPECT_TRUE(SamePixels(
      Apply4x2(DrawInverted, kMixed),
      {kKey, RGB(55, 255, 255), RGB(245, 235, 225), kBlack, RGB(255, 255, 55), kKey, kWhite, RGB(55, 155, 204)}, 4));
}

TEST_F(Effects, DrawHalftoneShapeKeepsEvenWhiteAndPaintsEvenShape) {
  // Row 0: even columns 0 and 2, row 1: columns 1 and 3.
  const Pixels in = {kWhite, kA, kKey, kWhite, kA, kWhite, kB, kKey};
  // White at index 0 and 5 has an even column plus row and stays. White at index 3 is on an odd
  // place and turns into the key colour, as do the shape pixels at 1, 4 and 6.
  EXPECT_TRUE(SamePixels(Apply4x2(DrawHalftoneShape, in), {kWhite, kKey, kKey, kKey, kKey, kWhite, kKey, kKey}, 4));
  effect_color = RGB(5, 6, 7);
  const Pixels shape(8, kA);
  // With nothing but shape, the even places 0, 2, 5 and 7 take the effect colour and the odd ones
  // the key.
  EXPECT_TRUE(SamePixels(Apply4x2(DrawHalftoneShape, shape),
                         {RGB(5, 6, 7), kKey, RGB(5, 6, 7), kKey, kKey, RGB(5, 6, 7), kKey, RGB(5, 6, 7)}, 4));
}

TEST_F(Effects, DrawDisabledDrawsTheShapeInsideTheRegionOnly) {
  // A region without any shape must come back as it was, with no background painted.
  const Pixels all_key(8, kKey);
  EXPECT_TRUE(SamePixels(Apply4x2(DrawDisabled, all_key), all_key, 4));
  // The shape in the last two columns: the look is the platform's, but it
  // covers the shape, leaves the key pixels left of it, and (checked by
  // Apply4x2) nothing outside the region changes.
  const Pixels half = {kKey, kKey, kA, kA, kKey, kKey, kA, kA};
  const Pixels out = Apply4x2(DrawDisabled, half);
  for (int i : {0, 1, 4, 5}) EXPECT_EQ(out[std::size_t(i)], kKey) << i;
  for (int i : {2, 3, 6, 7}) EXPECT_NE(out[std::size_t(i)], kA) << i;
}

TEST_F(Effects, CrossFadeBlendsOpaqueSourcePixelsByLevel) {
  const COLORREF g200 = RGB(200, 200, 200), g100 = RGB(100, 100, 100), g201 = RGB(201, 201, 201);
  const Pixels dest = {g200, g100, kA, kWhite, g200, g100, kA, kWhite};
  // The key is looked for in the source, not in the destination: column 2 is key here, so the
  // destination's kA survives at every level.
  const Pixels source = {g100, g201, kKey, RGB(0, 0, 128), g100, g201, kKey, RGB(0, 0, 128)};
  struct Case {
    int level;
    Pixels expected;
  };
  // The level is the destination's weight out of 256: 256 keeps the destination and 0 gives the
  // source. Fractions are cut toward zero, so -50.5 counts as -50.
  const Case cases[] = {
      {256, dest},
      {0, {g100, g201, kA, RGB(0, 0, 128), g100, g201, kA, RGB(0, 0, 128)}},
      // 100 + (200 - 100) * 128 / 256 = 150; 201 + (100 - 201) * 128 / 256 = 201 - 50 = 151;
      // 0 + 255 / 2 = 127; 128 + 127 / 2 = 191
      {128,
       {RGB(150, 150, 150), RGB(151, 151, 151), kA, RGB(127, 127, 191), RGB(150, 150, 150), RGB(151, 151, 151), kA,
        RGB(127, 127, 191)}},
      {300, dest},                                                             // clamped to 256
      {-40, {g100, g201, kA, RGB(0, 0, 128), g100, g201, kA, RGB(0, 0, 128)}}, // clamped to 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // The source has a frame too, which is why CrossFade reads it from (1, 1).
    Region src(4, 2, source);
    const Pixels out = Apply4x2([&](gdi::HDC dc, int x, int y, int w,
                                    int h) { CrossFade(dc, x, y, w, h, src.dc(), 1, 1, std::int16_t(c.level)); },
                                dest);
    EXPECT_TRUE(SamePixels(out, c.expected, 4));
  }
}

TEST_F(Effects, PixelEffectsOnA201PixelRegionUseA204PixelBufferAndChangeOnly201Columns) {
  struct Case {
    const char* name;
    Effect effect;
    std::size_t planes;
  };
  // Five columns wider than the region, so that writes reaching into the padding of the buffer's
  // rows would be seen.
  Canvas source(206, 2, kWhite);
  const Case cases[] = {
      {"BlendEffectColor", BlendEffectColor, 1},
      {"TintGray", TintGray, 1},
      {"CrossFade", [&](gdi::HDC dc, int x, int y, int w, int h) { CrossFade(dc, x, y, w, h, source.dc(), 0, 0, 0); },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas dest(206, 2, RGB(100, 100, 100));
    c.effect(dest.dc(), 0, 0, 201, 2);
    // 204 is the next multiple of four above 201. Each plane takes three bytes a pixel for one row
    // more than the height, plus one byte: 204 * 3 * 3 + 1 = 1837, and twice that for CrossFade.
    EXPECT_EQ(pixel_buffer.size(), c.planes * (204 * (2 + 1) * 3 + 1));
    // Comparing the two conditions checks both directions: columns 0 to 200 must have changed and
    // 201 to 205 must not.
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 206; ++i) EXPECT_EQ(dest.At(i, j) == RGB(100, 100, 100), i >= 201) << i << ", " << j;
  }
}

class EdgeModeEffects : public DrawTest {
protected:
  // The base call has to come first, because it sets mask_mode to -1 and would undo the 0.
  void SetUp() override {
    DrawTest::SetUp();
    mask_mode = 0;
  }
};

TEST_F(EdgeModeEffects, TheBorderConnectedBackgroundIsTransparentNotTheKey) {
  Region filled(5, 5, kIslandSprite);
  effect_color = RGB(1, 2, 3);
  FillKeyColor(filled.dc(), 1, 1, 5, 5);
  Pixels expected = kIslandSprite;
  // Only the outer ring is background. The key pixel at column 2, row 1 and the island in the
  // centre keep their colours, although the island has the ring's colour.
  for (int i = 0; i < 25; ++i)
    if (i / 5 == 0 || i / 5 == 4 || i % 5 == 0 || i % 5 == 4) expected[std::size_t(i)] = RGB(1, 2, 3);
  EXPECT_TRUE(SamePixels(filled.Inside(), expected, 5));
  EXPECT_TRUE(filled.FrameKept());

  // The halftone's "rest" colour is the region's background in edge mode.
  Region halftone(5, 5, kIslandSprite);
  DrawHalftoneShape(halftone.dc(), 1, 1, 5, 5);
  const Pixels out = halftone.Inside();
  for (int i = 0; i < 25; ++i) {
    const int col = i % 5, row = i / 5;
    const bool border = row == 0 || row == 4 || col == 0 || col == 4;
    // The key pixel at (2, 1) is on an odd place and becomes kG; the island at (2, 2) is on an
    // even one, counts as shape and takes the effect colour still set from above.
    const COLORREF want = (col + row) % 2 == 0 && !border ? RGB(1, 2, 3) : kG;
    EXPECT_EQ(out[std::size_t(i)], want) << col << ", " << row;
  }
}

TEST_F(Effects, DrawHalftoneShapeTilesSidesBeyond16Bits) {
  Canvas wide(20000, 2, kA);
  DrawHalftoneShape(wide.dc(), 0, 0, 20000, 2);
  // Samples both sides of column 16384 and the last two columns, where a seam or an undrawn tail
  // would break the checkerboard.
  for (int x : {16382, 16383, 16384, 16385, 19998, 19999})
    for (int y : {0, 1}) EXPECT_EQ(wide.At(x, y), (x + y) % 2 == 0 ? kBlack : kKey) << x << ", " << y;
}

TEST_F(Effects, SizesOutsideTheContractChangeNothing) {
  Canvas source(4, 2, kWhite);
  const std::pair<const char*, Effect> effects[] = {
      {"FillKeyColor", FillKeyColor},
      {"ShadeCheckerboard", ShadeCheckerboard},
      {"BlendEffectColor", BlendEffectColor},
      {"TintGray", TintGray},
      {"ShadePattern", [](gdi::HDC dc, int x, int y, int w, int h) { ShadePattern(dc, x, y, w, h, 1); }},
      {"CrossFade", [&](gdi::HDC dc, int x, int y, int w, int h) { CrossFade(dc, x, y, w, h, source.dc(), 0, 0, 0); }},
      {"DrawInverted", DrawInverted},
      {"DrawDisabled", DrawDisabled},
      {"DrawHalftoneShape", DrawHalftoneShape},
  };
  for (const auto& [name, effect] : effects) {
    // The last size is too large for any working bitmap.
    for (auto [w, h] :
         {std::pair{0, 2}, std::pair{4, 0}, std::pair{-4, 2}, std::pair{4, -2}, std::pair{1 << 20, 1 << 20}}) {
      SCOPED_TRACE(::testing::Message() << name << " " << w << " x " << h);
      // A marker that must survive: a refused size may neither resize nor overwrite the shared
      // buffer.
      pixel_buffer = {1, 2, 3};
      Region region(4, 2, kMixed);
      // Counted after the region is made, since its canvas owns drawing objects itself. An effect
      // that gives up halfway must have released whatever it created.
      const gdi::LiveObjects before = gdi::CountLiveObjects();
      effect(region.dc(), 1, 1, w, h);
      EXPECT_EQ(gdi::CountLiveObjects(), before);
      EXPECT_TRUE(SamePixels(region.Inside(), kMixed, 4));
      EXPECT_TRUE(region.FrameKept());
      EXPECT_EQ(pixel_buffer, (std::vector<std::uint8_t>{1, 2, 3}));
    }
  }
}

} // namespace
} // namespace drawtest
