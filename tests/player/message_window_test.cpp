// The message window: marker, speaker, the typewriter's cells, rows,
// clipping and pace, on msg1's backing image and the virtual clock.
#include <gtest/gtest.h>

#include "tests/player/player_fixture.h"

namespace player_test {
namespace {

class MessageWindowTest : public PlayerFixture {
protected:
  // Holding the start timer keeps the chapter from running, so the window holds just what the test
  // shows in it.
  player::Form1& Loaded() {
    player::Form1& p = StartPlayer();
    OnProgram([&] { p.tm_Start.set_enabled(false); });
    return p;
  }
  // Shows the message and answers the virtual time it took.
  backend::Millis Show(std::u16string_view argument) {
    // ShowMessage returns when the text is complete, so the difference is the sum of its typing
    // delays in virtual time.
    const backend::Millis t0 = h.Now();
    OnProgram([&] { player_->ShowMessage(argument); });
    return h.Now() - t0;
  }
  void Clear() {
    OnProgram([&] { player_->ClearMessageWindow(); });
  }
  // A filled block leaves ink in its cell whatever the shape of other characters, which suits
  // checks by cell.
  static std::u16string Blocks(int n) { return std::u16string(std::size_t(n), u'■'); }
};

TEST_F(MessageWindowTest, MarkerStandsOverTheSpeakersStrip) {
  player::Form1& p = Loaded();
  Module1::message_speed = 3;
  // The left edge is 200 * position - 190, giving 10, 210 and 410. Positions 0 and 9 are not held
  // to the stage: they give -190 and 1610.
  const std::pair<std::u16string_view, int> cases[] = {
      {u"1,A", 10}, {u"2,A", 210}, {u"3,A", 410}, {u"0,A", -190}, {u"9,A", 1610}};
  for (const auto& [argument, left] : cases) {
    Clear();
    EXPECT_FALSE(p.huki.visible());
    Show(argument);
    EXPECT_TRUE(p.huki.visible());
    EXPECT_EQ(p.huki.left(), left);
    EXPECT_EQ(p.huki.top(), 364);
  }
}

TEST_F(MessageWindowTest, LinesGoToEighteenPixelRowsInSixteenPixelCells) {
  player::Form1& p = Loaded();
  Module1::message_speed = 3;
  Show(u"2,A,■,■■");
  EXPECT_EQ(p.msg0.caption(), u"A");
  EXPECT_TRUE(TextInk({0, 0, 16, 18}));
  EXPECT_TRUE(TextInk({0, 18, 16, 18}));
  EXPECT_TRUE(TextInk({16, 18, 16, 18}));
  // The two empty areas reach the edges of the 569 x 81 surface: 16 + 553 and 32 + 537 are both
  // 569, and 18 + 63 is 81.
  EXPECT_FALSE(TextInk({16, 0, 553, 18}));
  EXPECT_FALSE(TextInk({32, 18, 537, 63}));
  EXPECT_EQ(TextPixel(8, 8), RGB(64, 64, 64)) << "the text colour";

  // No comma after the name: name and marker, no text.
  Clear();
  Show(u"3 名前だけ");
  EXPECT_EQ(p.msg0.caption(), u"名前だけ");
  EXPECT_TRUE(p.huki.visible());
  EXPECT_FALSE(TextInk({0, 0, 569, 81}));
}

TEST_F(MessageWindowTest, EachTypedCharacterIsOnScreenAtOnce) {
  player::Form1& p = Loaded();
  // Speed 0 pauses between characters and speed 3 does not, so the screen must be current even
  // when typing never gives the clock a turn.
  for (std::int16_t speed : {0, 3}) {
    Module1::message_speed = speed;
    Clear();
    Show(u"1,A,■あ■,W■i," + Blocks(36));
    EXPECT_EQ(ScreenDiffers(p.msg1), std::nullopt) << "speed " << speed;
  }
}

TEST_F(MessageWindowTest, EmptyLineKeepsItsRowAndCostsNoDelay) {
  Loaded();
  Module1::message_speed = 2;
  // At speed 2 a character takes 150 ms, so the total is the one block and the empty first line
  // adds nothing.
  EXPECT_EQ(Show(u"1,A,,■"), 150);
  EXPECT_FALSE(TextInk({0, 0, 569, 18}));
  EXPECT_TRUE(TextInk({0, 18, 16, 18}));
}

TEST_F(MessageWindowTest, ThirtyFiveCellsAndFourAndAHalfRowsShowButEveryCharacterIsTimed) {
  Loaded();
  Module1::message_speed = 0;
  // Forty characters cost 2000 ms although 35 cells of 16 pixels fill the 560 pixels that show.
  EXPECT_EQ(Show(u"1,A," + Blocks(40)), 40 * 50);
  EXPECT_TRUE(TextInk({528, 0, 16, 18})) << "cell 35";
  EXPECT_FALSE(TextInk({561, 0, 8, 81})) << "nothing right of the clip";

  Clear();
  std::u16string six = u"1,A";
  for (int i = 0; i < 6; ++i) six += u"," + Blocks(1);
  EXPECT_EQ(Show(six), 6 * 50);
  EXPECT_TRUE(TextInk({0, 54, 16, 16})) << "line 4 whole";
  EXPECT_TRUE(TextInk({0, 72, 16, 9})) << "line 5's upper part";
}

TEST_F(MessageWindowTest, DelayPerCharacterFollowsTheSpeed) {
  Loaded();
  // The delays for ten characters: 50, 100 and 150 ms apiece for speeds 0 to 2, and none for speed
  // 3.
  const std::pair<std::int16_t, backend::Millis> cases[] = {{0, 500}, {1, 1000}, {2, 1500}, {3, 0}};
  for (const auto& [speed, ms] : cases) {
    Module1::message_speed = speed;
    Clear();
    EXPECT_EQ(Show(u"1,A,0123456789"), ms) << "speed " << speed;
  }
}

TEST_F(MessageWindowTest, PlaceholdersAreReplacedInTwoPasses) {
  player::Form1& p = Loaded();
  Module1::message_speed = 0;
  Module1::chara_nm = u"ア＊";
  Module1::chara_nm2 = u"イ＠";
  // ＠ -> ア＊ -> アイ＠; ＊ -> イ＠, whose ＠ stays.
  EXPECT_EQ(Show(u"1,＠と＊,＠"), 3 * 50);
  EXPECT_EQ(p.msg0.caption(), u"アイ＠とイ＠");
}

TEST_F(MessageWindowTest, SpeedChosenInTheMiddleOfAMessageAppliesToTheNextCharacter) {
  Module1::message_speed = 2;
  WriteChapter(0, {u"8 1,A," + Blocks(10)});
  player::Form1& p = StartPlayer();
  // Three delays of 150 ms after the first 100 ms put the click in the middle of the ten
  // characters.
  ASSERT_TRUE(h.RunUntil([&] { return h.Now() >= 100 + 3 * 150; }));
  h.Click("Form1.main");
  ASSERT_TRUE(settings_dialog->is_loaded());
  const backend::Millis clicked = h.Now();
  // Speed 3 with manual advance, a timer of 3 and sound on; OK applies it while the message is
  // still being typed.
  settings_dialog->choice = {3, 0, 3, 1};
  h.Click("Form2.Command1");
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(h.Now(), clicked) << "the rest typed at once";
  EXPECT_TRUE(TextInk({144, 0, 16, 18})) << "all ten characters";
  EXPECT_EQ(p.msg0.caption(), u"A");
}

} // namespace
} // namespace player_test
