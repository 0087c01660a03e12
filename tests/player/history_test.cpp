// Message history: what it shows, how it scrolls and closes, and that the
// story stands still while it is open.
#include <gtest/gtest.h>

#include "tests/player/comforts_fixture.h"

namespace player_test {
namespace {

using Speakers = std::vector<std::u16string>;
namespace key = forms::key;

class HistoryTest : public ComfortsFixture {};

TEST_F(HistoryTest, ShowsTheMessagesReadNewestLastWithNamesAsShown) {
  Module1::message_speed = 3;
  Module1::chara_nm = u"リク";
  WriteChapter(0, {u"8 1 ＠,first", u"9 2 B,passing", u"8 3 C,third,second line", u"8 1 D,fourth"});
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  h.Press(key::Space);
  h.Press(key::Space);
  ASSERT_EQ(p.msg0.caption(), u"D");

  Wheel(1);
  ASSERT_TRUE(comforts().history.is_open());
  EXPECT_EQ(HistorySpeakers(), (Speakers{u"リク", u"B", u"C", u"D"}));
  EXPECT_EQ(comforts().history.entries()[2].lines, (std::vector<std::u16string>{u"third", u"second line"}));
  EXPECT_EQ(comforts().history.bottom(), 3u);
  // The view covers the stage and the band.
  EXPECT_EQ(p.PixelAt(300, 100), gdi::RGB(20, 26, 44));
  EXPECT_EQ(p.PixelAt(600, 515), gdi::RGB(20, 26, 44));

  // Scrolling: the wheel and the arrows by one, held at the oldest.
  Wheel(1);
  EXPECT_EQ(comforts().history.bottom(), 2u);
  h.Press(key::Up);
  h.Press(key::Up);
  h.Press(key::Up);
  EXPECT_EQ(comforts().history.bottom(), 0u);
  h.Press(key::Down);
  EXPECT_EQ(comforts().history.bottom(), 1u);
  h.Press(key::PageDown);
  EXPECT_EQ(comforts().history.bottom(), 3u);
  // Space and a click on the stage do nothing while it is open.
  h.Press(key::Space);
  h.ClickAt(p, 300, 200);
  EXPECT_EQ(settings_dialog->opened, 0);
  EXPECT_TRUE(comforts().history.is_open());

  // The wheel down past the newest closes it; the story is where it was.
  EXPECT_EQ(comforts().history.bottom(), 3u);
  Wheel(-1);
  EXPECT_FALSE(comforts().history.is_open());
  EXPECT_EQ(p.msg0.caption(), u"D");
  EXPECT_TRUE(Waiting());
  EXPECT_FALSE(ScreenDiffers(p.msg1));

  // PageUp opens it too; Escape and a right click close it.
  h.Press(key::PageUp);
  EXPECT_TRUE(comforts().history.is_open());
  h.Press(key::Escape);
  EXPECT_FALSE(comforts().history.is_open());
  h.Press(key::PageUp);
  ClickButton(300, 200, 3);
  EXPECT_FALSE(comforts().history.is_open());
  EXPECT_EQ(settings_dialog->opened, 0);
}

TEST_F(HistoryTest, AtTheFirstMessageAndBeforeAny) {
  Module1::message_speed = 3;
  WriteChapter(0, {u"8 1 A,only"});
  player::Form1& p = StartPlayer();
  // Before the first message (the start delay) there is nothing to show.
  h.Press(key::PageUp);
  EXPECT_FALSE(comforts().history.is_open());
  ASSERT_TRUE(RunUntilWaiting());
  Wheel(1);
  ASSERT_TRUE(comforts().history.is_open());
  Wheel(3);
  h.Press(key::PageUp);
  EXPECT_EQ(comforts().history.bottom(), 0u);
  Wheel(-1);
  EXPECT_FALSE(comforts().history.is_open());
  EXPECT_EQ(p.msg0.caption(), u"A");
}

TEST_F(HistoryTest, KeepsAtLeastTwoHundredMessages) {
  Module1::message_speed = 3;
  WriteMessages(0, 230);
  StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  for (int i = 1; i < 230; ++i) h.Press(key::Space);
  const auto& e = comforts().history.entries();
  ASSERT_EQ(e.size(), 230u);
  EXPECT_EQ(e.front().speaker, u"N1");
  EXPECT_EQ(e.back().speaker, u"N230");
  h.Press(key::PageUp);
  for (int i = 0; i < 100; ++i) h.Press(key::PageUp);
  EXPECT_EQ(comforts().history.bottom(), 0u);
}

TEST_F(HistoryTest, AutomaticAdvanceAndScriptedWaitsResumeWithTheTimeTheyHadLeft) {
  Module1::message_speed = 3;
  Module1::message_type = 1;
  Module1::message_timer = 3;
  WriteChapter(0, {u"8 1 A,a", u"0 5", u"8 1 B,b"});
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  const backend::Millis shown = h.Now();
  h.RunFor(1000);
  h.Press(key::PageUp);
  h.RunFor(20000);
  EXPECT_EQ(p.msg0.caption(), u"A");
  h.Press(key::Escape);
  const backend::Millis closed = h.Now();
  ASSERT_TRUE(h.RunUntil([&] { return p.tm_Wait.enabled(); }));
  EXPECT_EQ(h.Now() - closed, 2000); // 3 s less the 1 s before opening
  EXPECT_GT(closed - shown, 20000);

  // The wait of 5 s: 2 s, the history for 30 s, then the 3 s left.
  h.RunFor(2000);
  h.Press(key::PageUp);
  h.RunFor(30000);
  EXPECT_TRUE(p.tm_Wait.enabled());
  EXPECT_EQ(p.msg0.caption(), u"");
  h.Press(key::Escape);
  const backend::Millis reopened = h.Now();
  ASSERT_TRUE(h.RunUntil([&] { return p.msg0.caption() == u"B"; }));
  EXPECT_EQ(h.Now() - reopened, 3000);
  // The automatic-advance interval itself is unchanged.
  EXPECT_EQ(p.tm_Auto.interval(), 3000);
}

TEST_F(HistoryTest, OpenedWhileAMessageIsWrittenTheWritingWaits) {
  Module1::message_speed = 2;
  WriteChapter(0, {u"8 1 A,first", u"8 1 B,■■■■■■■■■■", u"8 1 C,after"});
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  h.Press(key::Space, 0, test_support::UiHarness::Then::Return);
  ASSERT_TRUE(h.RunUntil([&] { return p.msg0.caption() == u"B" && TextInk({0, 0, 16, 18}); }));
  h.Press(key::PageUp);
  ASSERT_TRUE(comforts().history.is_open());
  EXPECT_EQ(comforts().history.entries().back().speaker, u"B");
  h.RunFor(30000);
  EXPECT_FALSE(TextInk({16 * 5, 0, 16, 18}));
  EXPECT_FALSE(p.lbl_Next.visible());
  h.Press(key::Escape);
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(p.msg0.caption(), u"B");
  EXPECT_TRUE(TextInk({16 * 9, 0, 16, 18}));
}

} // namespace
} // namespace player_test
