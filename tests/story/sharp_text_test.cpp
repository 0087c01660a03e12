// The story that ships and its settings dialog on a screen at 2x and 3x:
// outside the text the screen shows exactly the 1x picture enlarged; the
// text is drawn again at the screen's resolution, each glyph where its 1x
// glyph is; and where a picture is drawn over text, the screen shows the
// enlarged 1x pixels again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/form0.h"
#include "player/form1.h"
#include "tests/story/shipped_story_fixture.h"

namespace front_test {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

std::uint32_t Rgb(gdi::COLORREF c) {
  return std::uint32_t(gdi::GetRValue(c)) << 16 | std::uint32_t(gdi::GetGValue(c)) << 8 | gdi::GetBValue(c);
}

// A window as the test sees it: its 1x picture, what the screen shows, and
// where its text is.
struct Seen {
  int scale = 1, width = 0, height = 0;
  std::vector<std::uint32_t> one;    // the 1x framebuffer
  std::vector<std::uint32_t> screen; // the presented image
  std::vector<bool> text;            // 1x pixels inside a text run's box
  std::uint32_t One(int x, int y) const { return one[std::size_t(y) * width + x]; }
  std::uint32_t Screen(int sx, int sy) const { return screen[std::size_t(sy) * width * scale + sx]; }
  bool Text(int x, int y) const { return text[std::size_t(y) * width + x]; }
};

struct Region {
  int x, y, width, height; // 1x
};

bool NotWhite(std::uint32_t p) { return p != kWhite; }
bool Dark(std::uint32_t p) { return (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF) < 3 * 128; }

// Of the aligned scale x scale blocks over the text inside `r` that hold
// ink (a pixel that is not white, or one that is dark), the share that is one colour.
struct Blocks {
  int inked = 0, uniform = 0;
  double share() const { return inked ? double(uniform) / inked : 1.0; }
};
Blocks InkBlocks(const Seen& s, const Region& r, bool (*is_ink)(std::uint32_t) = NotWhite) {
  Blocks b;
  for (int y = r.y; y < r.y + r.height; ++y)
    for (int x = r.x; x < r.x + r.width; ++x) {
      if (!s.Text(x, y)) continue;
      bool ink = false, same = true;
      const std::uint32_t first = s.Screen(x * s.scale, y * s.scale);
      for (int k = 0; k < s.scale * s.scale; ++k) {
        const std::uint32_t p = s.Screen(x * s.scale + k % s.scale, y * s.scale + k / s.scale);
        ink = ink || is_ink(p);
        same = same && p == first;
      }
      b.inked += ink;
      b.uniform += ink && same;
    }
  return b;
}

// Screen pixels of `r` (or of all but the text, when outside_text) that are
// not their 1x pixel enlarged; "" when there are none.
std::string NotEnlarged(const Seen& s, const Region& r, bool outside_text) {
  for (int y = r.y; y < r.y + r.height; ++y)
    for (int x = r.x; x < r.x + r.width; ++x) {
      if (outside_text && s.Text(x, y)) continue;
      for (int k = 0; k < s.scale * s.scale; ++k)
        if (s.Screen(x * s.scale + k % s.scale, y * s.scale + k / s.scale) != s.One(x, y))
          return "1x pixel " + std::to_string(x) + "," + std::to_string(y);
    }
  return "";
}

struct InkBox {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1; // inclusive
  bool empty() const { return right < left; }
  void Add(int x, int y) {
    left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
  }
};

class SharpTextTest : public ShippedStoryFixture, public ::testing::WithParamInterface<int> {
protected:
  void SetUp() override {
    ShippedStoryFixture::SetUp();
    h.backend().SetScale(GetParam());
    h.backend().SetScreenSize(3840, 2160); // room for the player at 3x
    Store("Message_speed", u"3");          // the first message at once
  }

  Seen Look(forms::Window& w) {
    Seen s;
    s.scale = GetParam();
    s.width = w.client_width();
    s.height = w.client_height();
    const auto* shown = h.backend().Find(w.native_id());
    EXPECT_EQ(shown->fit.scale, s.scale);
    EXPECT_EQ(shown->image_width, s.width * s.scale);
    s.screen = shown->image;
    for (std::uint32_t& p : s.screen) p &= 0x00FFFFFF;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) s.one.push_back(Rgb(w.PixelAt(x, y)));
    s.text.assign(s.one.size(), false);
    for (const gdi::RECT& b : gdi::TextBoxesOf(gdi::SelectedBitmap(w.framebuffer_dc())))
      for (int y = std::max(0, int(b.top)); y < std::min(s.height, int(b.bottom)); ++y)
        for (int x = std::max(0, int(b.left)); x < std::min(s.width, int(b.right)); ++x)
          s.text[std::size_t(y) * s.width + x] = true;
    return s;
  }

  // The player at the first ▼ of the prologue.
  player::Form1& AtFirstMessage() {
    app::Form0& menu = h.Make<app::Form0>();
    h.Start(menu);
    h.Click("pic_new(0)");
    EXPECT_TRUE(RunUntilOpen("Form1"));
    EXPECT_TRUE(h.RunUntil([&] { return Player() && Player()->lbl_Next.visible(); }, 60000, "the first ▼"));
    return *Player();
  }
  Region Msg1(player::Form1& p) {
    const forms::Rect r = p.msg1.ClientRectInWindow();
    return {r.x, r.y, r.width, r.height};
  }
};

TEST_P(SharpTextTest, TheBandIsTheEnlargedPictureButItsGlyphsDrawnAtTheScreensResolution) {
  player::Form1& p = AtFirstMessage();
  const Seen s = Look(p);
  const Region band{0, 400, p.client_width(), p.client_height() - 400};

  // (a) Outside the text runs, the 1x frame enlarged, pixel for pixel.
  EXPECT_EQ(NotEnlarged(s, {0, 0, s.width, s.height}, true), "");

  // (b) Inside them, most inked blocks are not one colour: the glyphs are not enlarged pixels.
  const Blocks b = InkBlocks(s, band);
  EXPECT_GT(b.inked, 500);
  EXPECT_LT(b.share(), 0.5) << b.uniform << " of " << b.inked << " inked blocks are one colour";

  // (c) Each glyph's ink, cell by cell of the typewriter's 16 x 18 grid, where its 1x ink is.
  const Region text = Msg1(p);
  int glyphs = 0;
  for (int row = 0; row < 4; ++row)
    for (int cell = 0; cell < 35; ++cell) {
      InkBox one, device;
      for (int y = text.y + 18 * row; y < text.y + 18 * row + 18; ++y)
        for (int x = text.x + 16 * cell; x < text.x + 16 * cell + 16; ++x) {
          if (s.One(x, y) != kWhite) one.Add(x, y);
          for (int k = 0; k < s.scale * s.scale; ++k) {
            const int sx = x * s.scale + k % s.scale, sy = y * s.scale + k / s.scale;
            if (s.Screen(sx, sy) != kWhite) device.Add(sx, sy);
          }
        }
      ASSERT_EQ(one.empty(), device.empty()) << "row " << row << " cell " << cell;
      if (one.empty()) continue;
      ++glyphs;
      const int k = s.scale;
      EXPECT_LE(std::abs(device.left - one.left * k), k) << "row " << row << " cell " << cell;
      EXPECT_LE(std::abs(device.top - one.top * k), k) << "row " << row << " cell " << cell;
      EXPECT_LE(std::abs(device.right - (one.right * k + k - 1)), k) << "row " << row << " cell " << cell;
      EXPECT_LE(std::abs(device.bottom - (one.bottom * k + k - 1)), k) << "row " << row << " cell " << cell;
    }
  EXPECT_GT(glyphs, 20);
  h.SaveScreenshots("sharp");
  h.Close(p);
}

TEST_P(SharpTextTest, TextCoveredByALaterPictureShowsTheEnlargedPixelsThere) {
  player::Form1& p = AtFirstMessage();
  // A picture drawn over the left part of the text, as any later drawing would be.
  constexpr int kCoverWidth = 120, kCoverHeight = 30;
  h.Call([&] {
    std::vector<std::uint32_t> pattern(kCoverWidth * kCoverHeight);
    for (int i = 0; i < kCoverWidth * kCoverHeight; ++i)
      pattern[std::size_t(i)] = (i % kCoverWidth) % 7 < 3 ? 0x204080 : 0xF0E0D0;
    gdi::HBITMAP picture = gdi::CreateBitmap(kCoverWidth, kCoverHeight, 1, 32, pattern.data());
    gdi::HDC from = gdi::CreateCompatibleDC(nullptr);
    gdi::HGDIOBJ old = gdi::SelectObject(from, picture);
    gdi::BitBlt(p.msg1.hDC(), 0, 0, kCoverWidth, kCoverHeight, from, 0, 0, gdi::SRCCOPY);
    gdi::SelectObject(from, old);
    gdi::DeleteDC(from);
    gdi::DeleteObject(picture);
    p.msg1.RefreshNow();
  });
  const Seen s = Look(p);
  const Region text = Msg1(p);
  // Drawn over: the enlarged 1x pixels, its own and the text's around it alike.
  EXPECT_EQ(NotEnlarged(s, {text.x, text.y, kCoverWidth, kCoverHeight}, false), "");
  // The text it left alone is as sharp as before.
  const Blocks rest = InkBlocks(s, {text.x + kCoverWidth + 2, text.y, text.width - kCoverWidth - 2, text.height});
  EXPECT_GT(rest.inked, 200);
  EXPECT_LT(rest.share(), 0.5);
  EXPECT_EQ(NotEnlarged(s, {0, 0, s.width, s.height}, true), "");
  h.Close(p);
}

TEST_P(SharpTextTest, TheSettingsDialogsTextIsSharpOverItsEnlargedPicture) {
  player::Form1& p = AtFirstMessage();
  h.Click("Form1.main");
  ASSERT_TRUE(RunUntilOpen("Form2"));
  const Seen s = Look(*settings);
  EXPECT_EQ(NotEnlarged(s, {0, 0, s.width, s.height}, true), "");
  // Dark text over a light picture: its blocks are not the enlarged 1x pixels.
  const Blocks b = InkBlocks(s, {0, 0, s.width, s.height}, Dark);
  EXPECT_GT(b.inked, 300);
  EXPECT_LT(b.share(), 0.5) << b.uniform << " of " << b.inked << " inked blocks are one colour";
  h.SaveScreenshots("sharp-dialog");
  h.Click("Command1");
  h.Close(p);
}

INSTANTIATE_TEST_SUITE_P(Scales, SharpTextTest, ::testing::Values(2, 3),
                         [](const auto& info) { return "x" + std::to_string(info.param); });

} // namespace
} // namespace front_test
