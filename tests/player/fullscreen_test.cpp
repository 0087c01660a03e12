// The player's whole-screen mode on the headless screen: F11 switches it and
// the choice is remembered apart from the game's settings; the
// picture is the window at the largest whole scale, centred on black; the
// pointer maps back exactly and the dialogs it opens take its scale.
#include <algorithm>
#include <vector>

#include "player/fullscreen_keys.h"
#include "state/preferences.h"
#include "tests/player/player_fixture.h"

namespace player_test {
namespace {

class FullscreenTest : public PlayerFixture {
protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    h.backend().SetScreenSize(1920, 1080);
    WriteChapter(0, {u"8 0 ,一つ目", u"2 next.wav", u"8 0 ,二つ目"});
    WriteBytes("snd/next.wav", "RIFF");
  }
  void TearDown() override {
    player::StartFullscreen(false);
    PlayerFixture::TearDown();
  }
  const backend::HeadlessBackend::WindowRecord& Shown(const forms::Window& w) {
    return *h.backend().Find(w.native_id());
  }
  std::uint32_t Rgb(gdi::COLORREF c) {
    return std::uint32_t(gdi::GetRValue(c)) << 16 | std::uint32_t(gdi::GetGValue(c)) << 8 | gdi::GetBValue(c);
  }
  // Every pixel of the window is a 2 x 2 block from `at` on the screen (but
  // its text, drawn at the screen's resolution), and the screen around it
  // is black.
  void ExpectDoubledFrom(const forms::Window& w, int ax, int ay) {
    const auto& r = Shown(w);
    const std::vector<gdi::RECT> text = gdi::TextBoxesOf(gdi::SelectedBitmap(w.framebuffer_dc()));
    auto in_text = [&](int x, int y) {
      return std::any_of(text.begin(), text.end(),
                         [&](const gdi::RECT& b) { return x >= b.left && x < b.right && y >= b.top && y < b.bottom; });
    };
    for (int y = 0; y < w.client_height(); y += 7)
      for (int x = 0; x < w.client_width(); x += 5)
        for (int k = 0; k < 4 && !in_text(x, y); ++k)
          ASSERT_EQ(h.backend().PresentedPixel(w.native_id(), ax + 2 * x + k % 2, ay + 2 * y + k / 2),
                    Rgb(w.PixelAt(x, y)))
              << "window pixel " << x << "," << y;
    for (auto [x, y] :
         {std::pair{ax - 1, 500}, {ax + 2 * w.client_width(), 500}, {900, ay - 1}, {900, ay + 2 * w.client_height()}})
      EXPECT_EQ(h.backend().PresentedPixel(w.native_id(), x, y), 0u) << x << "," << y;
    EXPECT_EQ(r.fit.scale, 2);
  }
};

TEST_F(FullscreenTest, F11SwitchesItRememberedApartFromTheGamesSettings) {
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  h.Press(forms::key::F11);
  EXPECT_TRUE(p.fullscreen());
  EXPECT_EQ(Shown(p).image_width, 1920);
  EXPECT_EQ(Shown(p).image_height, 1080);
  // 605 x 521 at 2 is 1210 x 1042, centred.
  ExpectDoubledFrom(p, 355, 19);
  EXPECT_TRUE(Module1::ReadPreferences().fullscreen);

  // Alt+Enter is Enter for the story and leaves the screen as it is; F11
  // with a modifier is no F11.
  h.Press(forms::key::Return, forms::kAltMask);
  EXPECT_TRUE(p.fullscreen());
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(sound.Names(), std::vector<std::string>{"next.wav"});
  h.Press(forms::key::F11, forms::kCtrlMask);
  h.Press(forms::key::F11, forms::kAltMask);
  EXPECT_TRUE(p.fullscreen());

  // F11 switches back to the window at its own size.
  h.Press(forms::key::F11);
  EXPECT_FALSE(p.fullscreen());
  EXPECT_EQ(Shown(p).image_width, 605);
  EXPECT_EQ(Shown(p).image_height, 521);
  EXPECT_EQ(h.backend().PresentedPixel(p.native_id(), 300, 200), Rgb(p.PixelAt(300, 200)));
  EXPECT_FALSE(Module1::ReadPreferences().fullscreen);
  EXPECT_EQ(StoreFile().find("[setting]"), std::string::npos) << StoreFile();

  // The next player opens as the preference says.
  h.Press(forms::key::F11);
  h.Close(p);
  player::Form1& again = h.Make<player::Form1>();
  h.Call([&] { again.ShowModal(opener_); });
  EXPECT_TRUE(Shown(again).spec.fullscreen);
  EXPECT_TRUE(again.fullscreen());
}

TEST_F(FullscreenTest, ThePointerMapsBackExactlyAndDialogsTakeThePlayersScale) {
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  h.Press(forms::key::F11);
  // The black border is nobody's: a click there opens nothing.
  h.ClickAtScaled(p, 100, 500);
  h.ClickAtScaled(p, 354, 30);
  EXPECT_EQ(settings_dialog->opened, 0);
  // The stage's last doubled column (603 -> 355 + 1207) opens the settings.
  h.ClickAtScaled(p, 355 + 2 * 603 + 1, 19 + 2 * 200);
  ASSERT_TRUE(settings_dialog->is_shown());
  EXPECT_EQ(Shown(*settings_dialog).fit.scale, 2);
  EXPECT_EQ(Shown(*settings_dialog).image_width, 2 * settings_dialog->client_width());
  h.ClickAtScaled(*settings_dialog, 2 * 40 + 1, 2 * 20 + 1); // its OK
  EXPECT_FALSE(settings_dialog->is_loaded());
  // ▼ (580, 500, 17 x 16) at its doubled place moves the story on.
  EXPECT_TRUE(sound.calls.empty());
  h.ClickAtScaled(p, 355 + 2 * 588, 19 + 2 * 507);
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(sound.Names(), std::vector<std::string>{"next.wav"});
}

TEST_F(FullscreenTest, TheCommandLineOpensItWithoutStoringIt) {
  player::StartFullscreen(true);
  player::Form1& p = StartPlayer();
  EXPECT_TRUE(Shown(p).spec.fullscreen);
  ExpectDoubledFrom(p, 355, 19);
  EXPECT_FALSE(Module1::ReadPreferences().fullscreen);
  // Ctrl+0 is no key of the player's.
  h.Press('0', forms::kCtrlMask);
  EXPECT_TRUE(p.fullscreen());
  EXPECT_EQ(Shown(p).image_width, 1920);
}

} // namespace
} // namespace player_test
