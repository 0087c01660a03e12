// The one-pass mask effects against their raster steps, on random regions.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "draw/fused_effects.h"
#include "platform/gdi/rows/vector_set.h"
#include "tests/draw/draw_fixture.h"

namespace drawtest {
namespace {

using namespace DrawEffect;
using DrawEffect::detail::UseFusedPaths;
using gdi::rows::NameOf;
using gdi::rows::UseVectorSet;
using gdi::rows::VectorSet;
using gdi::rows::VectorSetsHere;
using gdi::rows::WidestVectorSet;

class FusedEffects : public DrawTest {
protected:
  void TearDown() override {
    UseFusedPaths(true);
    UseVectorSet(WidestVectorSet());
    DrawTest::TearDown();
  }
};

// The rows run at each vector set this machine has: the effects over them
// are proved at every set too (tests/platform/gdi/rows holds each kernel to
// its reference at every set).
const std::vector<VectorSet> kSets = VectorSetsHere();

using Effect = std::function<void(gdi::HDC, int, int, int, int)>;

// A canvas's pixels as its bitmap holds them, read without a call a pixel.
std::vector<std::uint32_t> BitsOf(const Canvas& c) {
  const gdi::BitmapView v = gdi::ViewBitmap(c.bitmap());
  std::vector<std::uint32_t> out;
  for (int y = 0; y < v.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(v.row0 + std::ptrdiff_t(y) * v.stride);
    out.insert(out.end(), row, row + v.width);
  }
  return out;
}

// Writes 0xTTRRGGBB words straight into a canvas's bitmap, top byte and all.
void SetBits(Canvas& c, const std::vector<std::uint32_t>& words) {
  const gdi::BitmapView v = gdi::ViewBitmap(c.bitmap());
  for (int y = 0; y < v.height; ++y)
    std::memcpy(v.row0 + std::ptrdiff_t(y) * v.stride, words.data() + std::size_t(y) * std::size_t(v.width),
                sizeof(std::uint32_t) * std::size_t(v.width));
}

// Regions inside, at the edges of and across the canvas (the last fall back
// to the raster steps), both mask modes, several effect colours, canvases of
// a few colours so that edge masks find areas of every shape.
TEST_F(FusedEffects, GiveTheRasterStepsPixelsOnRandomRegions) {
  std::mt19937 rng(20261224);
  const COLORREF palette[] = {kKey, kKey, kKey, RGB(255, 0, 129), kA, kB, kWhite, kBlack};
  auto random_colour = [&] { return rng() % 4 == 0 ? COLORREF(rng() & 0xFFFFFF) : palette[rng() % 8]; };
  Canvas source(30, 12);
  int level = 0;
  const std::pair<const char*, Effect> effects[] = {
      {"FillKeyColor", FillKeyColor},
      {"ShadeCheckerboard", ShadeCheckerboard},
      {"BlendEffectColor", BlendEffectColor},
      {"TintGray", TintGray},
      {"ShadePattern 0", [](gdi::HDC dc, int x, int y, int w, int h) { ShadePattern(dc, x, y, w, h, 0); }},
      {"ShadePattern 1", [](gdi::HDC dc, int x, int y, int w, int h) { ShadePattern(dc, x, y, w, h, 1); }},
      {"ShadePattern 2", [](gdi::HDC dc, int x, int y, int w, int h) { ShadePattern(dc, x, y, w, h, 2); }},
      {"CrossFade",
       [&](gdi::HDC dc, int x, int y, int w, int h) {
         CrossFade(dc, x, y, w, h, source.dc(), int(rng() % 3), int(rng() % 3), std::int16_t(level));
       }},
      {"DrawInverted", DrawInverted},
      {"DrawDisabled", DrawDisabled},
      {"DrawHalftoneShape", DrawHalftoneShape},
  };
  for (int round = 0; round < 150; ++round) {
    const int cw = 1 + int(rng() % 30), ch = 1 + int(rng() % 10);
    Pixels pixels(std::size_t(cw * ch)), source_pixels(30 * 12);
    for (COLORREF& c : pixels) c = random_colour();
    for (COLORREF& c : source_pixels) c = random_colour();
    source.Set(source_pixels);
    const int w = 1 + int(rng() % unsigned(cw + 2)), h = 1 + int(rng() % unsigned(ch + 2));
    const int x = int(rng() % unsigned(cw + 1)) - (rng() % 4 == 0 ? 1 : 0);
    const int y = int(rng() % unsigned(ch + 1)) - (rng() % 4 == 0 ? 1 : 0);
    mask_mode = rng() % 2 ? -1 : 0;
    effect_color = rng() % 3 == 0 ? 0 : COLORREF(rng() & 0xFFFFFF);
    level = int(rng() % 257);
    UseVectorSet(kSets[std::size_t(round) % kSets.size()]);
    for (const auto& [name, effect] : effects) {
      SCOPED_TRACE(::testing::Message() << "round " << round << ", " << name << " on (" << x << ", " << y << ", " << w
                                        << ", " << h << ") of " << cw << " x " << ch << ", mask mode " << mask_mode);
      Canvas raster(cw, ch, pixels), fused(cw, ch, pixels);
      const std::mt19937 before = rng; // CrossFade draws its source position: the same for both
      UseFusedPaths(false);
      effect(raster.dc(), x, y, w, h);
      rng = before;
      UseFusedPaths(true);
      effect(fused.dc(), x, y, w, h);
      ASSERT_TRUE(SamePixels(fused.Get(), raster.Get(), cw));
    }
  }
}

TEST_F(FusedEffects, TintGrayRoundsLikeTheRasterStepsOnEveryTie) {
  // Channels whose grey level b * 0.2 + g * 0.5 + r * 0.3 lies at or next
  // to a half: the double sum decides, halves going to the even neighbour.
  Pixels pixels;
  for (int b = 0; b < 256; b += 5)
    for (int r = 0; r < 256; r += 3) pixels.push_back(RGB(r, (b * 7 + r) % 256, b));
  const int w = 86, h = int(pixels.size()) / w;
  pixels.resize(std::size_t(w * h));
  effect_color = RGB(255, 255, 255);
  Canvas raster(w, h, pixels);
  UseFusedPaths(false);
  TintGray(raster.dc(), 0, 0, w, h);
  UseFusedPaths(true);
  for (VectorSet set : kSets) {
    SCOPED_TRACE(NameOf(set));
    UseVectorSet(set);
    Canvas fused(w, h, pixels);
    TintGray(fused.dc(), 0, 0, w, h);
    EXPECT_TRUE(SamePixels(fused.Get(), raster.Get(), w));
  }
}

// Grey pixels, whose grey level is their channel value, under effect
// colours that give each channel every value from 0 to 255.
TEST_F(FusedEffects, TintGrayScalesEveryGreyLevelByEveryEffectChannelValue) {
  Pixels greys;
  for (int v = 0; v < 256; ++v) greys.push_back(v % 37 == 5 ? kKey : RGB(v, v, v));
  for (int e = 0; e < 256; ++e) {
    effect_color = RGB(e, 255 - e, (7 * e + 3) % 256);
    SCOPED_TRACE(::testing::Message() << "effect colour " << Hex(effect_color));
    Canvas raster(256, 1, greys);
    UseFusedPaths(false);
    TintGray(raster.dc(), 0, 0, 256, 1);
    UseFusedPaths(true);
    for (VectorSet set : kSets) {
      UseVectorSet(set);
      Canvas fused(256, 1, greys);
      TintGray(fused.dc(), 0, 0, 256, 1);
      ASSERT_TRUE(SamePixels(fused.Get(), raster.Get(), 256)) << NameOf(set);
    }
  }
}

// Rows shorter than eight pixels or with a few left over, input pixels with
// their top byte set (the key is matched without it), colours whose double
// grey level misses the half, both mask modes: the whole bitmap, top bytes
// too, as the raster steps leave it.
TEST_F(FusedEffects, TintGrayAndCrossFadeGiveTheRasterStepsBitsOnOddSizes) {
  std::mt19937 rng(17);
  const std::uint32_t key = 0xFF0080, missed_half = 0xB30004; // b 4, g 0, r 179: 35.5 in exact sums
  auto random_words = [&](int count) {
    std::vector<std::uint32_t> words(static_cast<std::size_t>(count));
    for (std::uint32_t& p : words) {
      const std::uint32_t colour = rng() % 4 == 0 ? key : rng() % 4 == 0 ? missed_half : rng() & 0xFFFFFF;
      p = colour | (rng() % 2 ? rng() << 24 : 0);
    }
    return words;
  };
  const std::pair<int, int> sizes[] = {{1, 1}, {3, 7}, {8, 1}, {9, 2}, {15, 3}, {601, 2}};
  for (const std::pair<int, int>& size : sizes)
    for (int mode : {-1, 0})
      for (VectorSet set : kSets) {
        const int w = size.first, h = size.second;
        SCOPED_TRACE(::testing::Message() << w << " x " << h << ", mask mode " << mode << ", " << NameOf(set));
        mask_mode = mode;
        effect_color = COLORREF(rng() & 0xFFFFFF);
        const std::vector<std::uint32_t> dest = random_words(w * h), source = random_words(w * h);
        const int levels[] = {0, 1, 127, 128, 255, 256, int(rng() % 257)};
        const int level = levels[rng() % 7];
        Canvas raster(w, h), fused(w, h), source_canvas(w, h);
        SetBits(source_canvas, source);
        const std::function<void(gdi::HDC)> effects[] = {
            [&](gdi::HDC dc) { TintGray(dc, 0, 0, w, h); },
            [&](gdi::HDC dc) { CrossFade(dc, 0, 0, w, h, source_canvas.dc(), 0, 0, std::int16_t(level)); },
        };
        for (const auto& effect : effects) {
          SetBits(raster, dest);
          SetBits(fused, dest);
          UseFusedPaths(false);
          effect(raster.dc());
          UseFusedPaths(true);
          UseVectorSet(set);
          effect(fused.dc());
          ASSERT_TRUE(BitsOf(fused) == BitsOf(raster)) << "level " << level;
          if (w * h > 8) {
            ASSERT_NE(BitsOf(fused), dest); // the effect did something
          }
        }
      }
}

// Every pair of destination and source channel values at every level, in
// each of the three channels: column i and row j hold blue i over j, green j
// over i and red i over 255 - j. At the widest set: the rows test holds each
// set's row to the reference on the same pairs.
TEST_F(FusedEffects, CrossFadeBlendsLikeTheRasterStepsForEveryChannelPairAndLevel) {
  Pixels dest_pixels, source_pixels;
  for (int j = 0; j < 256; ++j)
    for (int i = 0; i < 256; ++i) {
      dest_pixels.push_back(RGB(i, j, i));
      source_pixels.push_back(RGB(255 - j, i, j));
    }
  mask_color = RGB(1, 2, 3); // in no source pixel: every pixel blends
  const Canvas start(256, 256, dest_pixels), source(256, 256, source_pixels);
  Canvas raster(256, 256), fused(256, 256);
  for (int level = 0; level <= 256; ++level) {
    SCOPED_TRACE(::testing::Message() << "level " << level);
    gdi::BitBlt(raster.dc(), 0, 0, 256, 256, start.dc(), 0, 0, gdi::SRCCOPY);
    UseFusedPaths(false);
    CrossFade(raster.dc(), 0, 0, 256, 256, source.dc(), 0, 0, std::int16_t(level));
    UseFusedPaths(true);
    const std::vector<std::uint32_t> want = BitsOf(raster);
    gdi::BitBlt(fused.dc(), 0, 0, 256, 256, start.dc(), 0, 0, gdi::SRCCOPY);
    CrossFade(fused.dc(), 0, 0, 256, 256, source.dc(), 0, 0, std::int16_t(level));
    const std::vector<std::uint32_t> got = BitsOf(fused);
    ASSERT_TRUE(want == got);
    if (level == 128) {
      ASSERT_NE(BitsOf(start), got); // the blend did change pixels
    }
  }
}

// Every colour, in sixteen strips of 2^20: the one-pass grey level takes the
// integer sum where it cannot be a tie, so all of them are checked. At the
// widest set: the rows test holds each set's row to the reference on every
// colour.
TEST_F(FusedEffects, TintGrayGivesTheRasterStepsPixelsForEveryColour) {
  constexpr int kW = 4096, kH = 256;
  effect_color = RGB(255, 255, 255); // the tint is the grey level itself
  Canvas raster(kW, kH), fused(kW, kH);
  std::vector<std::uint32_t> colours(std::size_t(kW) * kH);
  for (std::uint32_t strip = 0; strip < 16; ++strip) {
    SCOPED_TRACE(::testing::Message() << "strip " << strip);
    for (std::uint32_t i = 0; i < colours.size(); ++i) colours[i] = strip << 20 | i;
    const std::uint32_t elsewhere = ((strip + 1) % 16) << 20; // a key colour in no pixel of the strip
    mask_color = RGB(elsewhere >> 16 & 255, elsewhere >> 8 & 255, elsewhere & 255);
    SetBits(raster, colours);
    UseFusedPaths(false);
    TintGray(raster.dc(), 0, 0, kW, kH);
    UseFusedPaths(true);
    const std::vector<std::uint32_t> want = BitsOf(raster);
    ASSERT_NE(want, colours); // the tint did change pixels
    SetBits(fused, colours);
    TintGray(fused.dc(), 0, 0, kW, kH);
    ASSERT_TRUE(want == BitsOf(fused));
  }
}

} // namespace
} // namespace drawtest
