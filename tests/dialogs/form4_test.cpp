// The chapter select: the buttons the stored progress allows, and replays
// that close the player or play on and add chapters.
#include <gtest/gtest.h>

#include "dialogs/form4.h"
#include "player/form1.h"
#include "tests/dialogs/front_fixture.h"

namespace front_test {
namespace {

// Drives the chapter select through stored progress: a test writes the store first, then opens the
// select, which reads it.
class ChapterSelectTest : public FrontFixture {
protected:
  // Returns with the select still open, over an opener of its own. Anything the buttons depend on
  // must be stored before this call.
  dialogs::Form4& OpenSelect() {
    forms::Window& opener = StartOpener();
    dialogs::Form4& select = h.Make<dialogs::Form4>();
    h.Call([&] { select.ShowModal(&opener); });
    EXPECT_TRUE(select.is_shown());
    return select;
  }
  // Which of the six buttons show, as "111001".
  static std::string Shown(dialogs::Form4& select) {
    // The first five digits are chapters 1 to 5 and the sixth is BACK, which shows in every case
    // tested here.
    std::string s;
    for (int i = 0; i < 6; ++i) s += select.Command1[i].visible() ? '1' : '0';
    return s;
  }
  // Null when no player window is open, so tests wait for Form1 before they dereference it.
  player::Form1* Player() { return dynamic_cast<player::Form1*>(h.FindWindow("Form1")); }
};

TEST_F(ChapterSelectTest, ShowsTheReachedChaptersAtTheirPlaces) {
  // The last index is worked out as in these examples: 2.5 less one is 1.5, rounded to 2, so
  // buttons 0 to 2 show; 1.5 gives 0.5, rounded to 0, so only the first does; 0.4 gives -0.6,
  // rounded to -1, so none does. Large numbers stop at the fifth chapter, and text that is no
  // number shows no chapter.
  const std::pair<std::u16string_view, std::string> cases[] = {
      {u"<none>", "000001"},
      {u"0", "000001"},
      {u"1", "100001"},
      {u"3", "111001"},
      {u"5", "111111"},
      {u"9", "111111"},
      {u"abc", "000001"},
      // Read as a real number less one, rounded half to even: the last index.
      {u"0.5", "100001"},
      {u"1.5", "100001"},
      {u"2.5", "111001"},
      {u" 2.6 ", "111001"},
      {u"0.4", "000001"},
      {u"-3", "000001"},
      {u"99999", "111111"},
  };
  for (const auto& [stored, shown] : cases) {
    SCOPED_TRACE(io::Utf16ToUtf8(stored));
    // The row without a stored value has to come first, while no earlier row has written the key.
    if (stored != u"<none>") Store("Chapter_no", stored);
    dialogs::Form4& select = OpenSelect();
    EXPECT_EQ(Shown(select), shown);
    // Places are checked for hidden buttons as well, since progress changes only which ones show.
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(select.Command1[i].left(), 8);
      EXPECT_EQ(select.Command1[i].width(), 285);
    }
    EXPECT_EQ(select.Command1[0].top(), 88);
    EXPECT_EQ(select.Command1[4].top(), 216);
    EXPECT_EQ(select.Command1[5].top(), 264);
    h.Click("Command1(5)"); // BACK
    EXPECT_FALSE(select.is_loaded());
    // Ends this row's run, as the next one starts an opener again.
    h.Stop();
  }
}

TEST_F(ChapterSelectTest, AChapterBeforeTheReachedOneClosesThePlayerAtItsEnd) {
  WriteChapter(2, {u"9 0,,two"});
  Store("Chapter_no", u"4");
  dialogs::Form4& select = OpenSelect();
  // Button indexes start at 0, so this is chapter 2, well short of the stored 4.
  h.Click("Command1(1)");
  ASSERT_TRUE(RunUntilOpen("Form1"));
  EXPECT_EQ(Module1::chapter_no, 2);
  EXPECT_EQ(Module1::replay_mode, 1);
  ASSERT_TRUE(RunUntilClosed("Form1"));
  EXPECT_TRUE(select.is_shown());
  EXPECT_EQ(Shown(select), "111101");
  // A replay of an older chapter must neither lower the stored progress nor save the options.
  EXPECT_EQ(Stored("Chapter_no"), u"4");
  EXPECT_EQ(Stored("Message_speed"), u"<missing>");
}

TEST_F(ChapterSelectTest, TheNewestChapterPlaysOnAndAddsTheLaterOnes) {
  WriteChapter(3, {u"9 0,,three"});
  WriteChapter(4, {u"8 0,,four"});
  WriteChapter(5, {u"9 0,,epilogue"});
  Store("Chapter_no", u"3");
  dialogs::Form4& select = OpenSelect();
  // Chapter 3 equals the stored progress, so its end leads into chapter 4, which waits at its
  // message until Space, and then into chapter 5, whose end shows pic_end.
  h.Click("Command1(2)");
  ASSERT_TRUE(RunUntilOpen("Form1"));
  player::Form1& p = *Player();
  ASSERT_TRUE(h.RunUntil([&] { return p.lbl_Next.visible(); }));
  EXPECT_EQ(Module1::chapter_no, 4);
  EXPECT_EQ(Stored("Chapter_no"), u"4");
  h.Press(forms::key::Space);
  ASSERT_TRUE(h.RunUntil([&] { return p.pic_end.visible(); }));
  EXPECT_EQ(Stored("Chapter_no"), u"5");
  EXPECT_EQ(Shown(select), "111001"); // refreshed only when the player closes
  h.Close(p);
  EXPECT_EQ(Shown(select), "111111");
}

TEST_F(ChapterSelectTest, AChapterPlaysWithTheStoredNamesAndOptions) {
  WriteChapter(1, {u"8 0,,one"});
  Store("Chapter_no", u"1");
  Store("Chara_nm", u" アキ");
  Store("Message_speed", u"3");
  Store("Message_type", u"1");
  Module1::ResetGameState(); // a new game left its defaults in memory
  OpenSelect();
  h.Click("Command1(0)");
  ASSERT_TRUE(RunUntilOpen("Form1"));
  EXPECT_EQ(Module1::chara_nm, u" アキ");
  // No second name was stored, so the default stands in.
  EXPECT_EQ(Module1::chara_nm2, u"ミロウ");
  EXPECT_EQ(Module1::message_speed, 3);
  EXPECT_EQ(Module1::message_type, 1);
  EXPECT_EQ(Module1::chapter_no, 1);
  EXPECT_EQ(Module1::replay_mode, 1);
}

} // namespace
} // namespace front_test
