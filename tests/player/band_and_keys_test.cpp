// The hidden band, the key panel and the volume keys: each comes and goes
// without moving the story, and the game's own inputs keep their meaning.
#include <gtest/gtest.h>

#include "state/preferences.h"
#include "tests/player/comforts_fixture.h"

namespace player_test {
namespace {

namespace key = forms::key;

class BandAndKeysTest : public ComfortsFixture {};

TEST_F(BandAndKeysTest, AHiddenBandReturnsWithoutAdvancing) {
  Module1::message_speed = 3;
  WriteChapter(0, {u"8 2 A,first", u"8 1 B,second"});
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  // Sampled while the first message waits, so that each round can tell the band gone, then drawn
  // again just as it was.
  const gdi::COLORREF band_before = p.PixelAt(300, 460);

  struct Case {
    const char* how;
    std::function<void()> hide, show;
  };
  const Case cases[] = {
      {"H, then Space", [&] { h.Press('H'); }, [&] { h.Press(key::Space); }},
      {"a middle click, then a click on the stage", [&] { ClickButton(300, 200, 2); },
       [&] { ClickButton(300, 200, 1); }},
      {"H, then Enter", [&] { h.Press('H'); }, [&] { h.Press(key::Return); }},
  };
  // The rounds share one player: each must end with the band back and A still waiting, or the next
  // would start from the wrong state.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    c.hide();
    EXPECT_TRUE(p.comforts().band.hidden());
    EXPECT_FALSE(p.huki.visible());
    EXPECT_FALSE(p.msg1.visible());
    EXPECT_NE(p.PixelAt(300, 460), band_before);
    c.show();
    EXPECT_FALSE(p.comforts().band.hidden());
    EXPECT_TRUE(p.huki.visible());
    EXPECT_TRUE(Waiting());
    EXPECT_EQ(p.msg0.caption(), u"A");
    EXPECT_EQ(p.PixelAt(300, 460), band_before);
    EXPECT_FALSE(ScreenDiffers(p.msg1));
  }
  // A click on the stage can open the settings; the one that brought the band back was used up by
  // that.
  EXPECT_EQ(settings_dialog->opened, 0);
  // With the band in view again, the same Space that only revealed it moves the story on.
  h.Press(key::Space);
  EXPECT_EQ(p.msg0.caption(), u"B");
}

TEST_F(BandAndKeysTest, AutomaticAdvanceWaitsWhileTheBandIsHidden) {
  Module1::message_speed = 3;
  Module1::message_type = 1;
  Module1::message_timer = 2;
  WriteChapter(0, {u"8 2 A,first", u"8 1 B,second"});
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  h.Press('H');
  h.RunFor(10000);
  EXPECT_EQ(p.msg0.caption(), u"A");
  // The wait starts afresh when the band returns: with a timer of 2, A still stands after 1900 ms
  // and B has come by 2100, however long the band was hidden.
  h.Press('X');
  h.RunFor(1900);
  EXPECT_EQ(p.msg0.caption(), u"A");
  h.RunFor(200);
  EXPECT_EQ(p.msg0.caption(), u"B");
}

TEST_F(BandAndKeysTest, F1ShowsTheKeysUntilAnyKey) {
  Module1::message_speed = 3;
  WriteChapter(0, {u"8 2 A,first", u"8 1 B,second"});
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  h.Press(key::F1);
  ASSERT_TRUE(p.comforts().keys.is_open());
  const std::u16string_view text = player::kKeyPanelText;
  for (std::u16string_view k : {u"PageUp", u"F11", u"Tab", u"H", u"PrintScreen", u"V", u"F1", u"Esc"})
    EXPECT_NE(text.find(k), std::u16string_view::npos) << io::Utf16ToUtf8(k);
  // Drawn: the panel is not blank.
  const forms::Rect at = p.comforts().keys.panel.ClientRectInWindow();
  // Counts the pixels of one exact colour, in window coordinates because PixelAt reads the whole
  // window.
  int ink = 0;
  for (int y = at.y; y < at.y + at.height; ++y)
    for (int x = at.x; x < at.x + at.width; ++x) ink += p.PixelAt(x, y) == gdi::RGB(20, 26, 44);
  EXPECT_GT(ink, 500);
  // Space closes the panel and goes no further, so A stays.
  h.Press(key::Space);
  EXPECT_FALSE(p.comforts().keys.is_open());
  EXPECT_EQ(p.msg0.caption(), u"A");
  EXPECT_FALSE(ScreenDiffers(p.main));
}

TEST_F(BandAndKeysTest, PlusAndMinusStepTheVolumeAndRememberIt) {
  // Stored before the player starts, since loading applies it; 55 lies between two steps on
  // purpose of the check below.
  Module1::WriteVolume(55);
  WriteChapter(0, {u"8 2 A,first"});
  StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(comfort_sound.volumes, (std::vector<int>{55})); // applied at load
  h.Press(key::Minus);
  h.Press(key::Subtract);
  h.Press(key::Plus);
  for (int i = 0; i < 12; ++i) h.Press(key::Add);
  EXPECT_EQ(Module1::ReadPreferences().volume, 100);
  // From 55 the first step down lands on the multiple of ten, 50, not 45; then 40, back to 50, and
  // five of the twelve presses reach 100. The other seven stay there, yet each still calls
  // SetVolume: 1 + 3 + 12 = 16 entries.
  const std::vector<int> expected{55, 50, 40, 50, 60, 70, 80, 90, 100, 100, 100, 100, 100, 100, 100, 100};
  EXPECT_EQ(comfort_sound.volumes, expected);
  for (int i = 0; i < 12; ++i) h.Press(key::Minus);
  // Ten presses bring 100 to 0 and the last two must not go below it.
  EXPECT_EQ(Module1::ReadPreferences().volume, 0);
  EXPECT_EQ(comfort_sound.volumes.back(), 0);
  EXPECT_TRUE(player_->comforts().notice.shown());
}

} // namespace
} // namespace player_test
