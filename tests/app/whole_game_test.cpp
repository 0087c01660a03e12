// One whole new game from the title menu, prologue to epilogue, on a tiny
// six-chapter story: both heroes named, the settings dialog after the
// prologue, the progress recorded at each chapter end, the ending panel.
#include <gtest/gtest.h>

#include "app/form0.h"
#include "player/form1.h"
#include "tests/dialogs/front_fixture.h"

namespace front_test {
namespace {

class WholeGameTest : public FrontFixture {
protected:
  player::Form1* Player() { return dynamic_cast<player::Form1*>(h.FindWindow("Form1")); }
  bool RunUntilWaiting() {
    return h.RunUntil([&] { return Player() && Player()->lbl_Next.visible(); }, 60000, "the ▼ marker");
  }
  void Name(std::u16string_view name) {
    ASSERT_TRUE(RunUntilOpen("Form3"));
    h.Type(name);
    h.Press(forms::key::Return);
    EXPECT_FALSE(Open("Form3"));
  }
};

TEST_F(WholeGameTest, PrologueToEpilogue) {
  WriteChapter(0, {u"3 -1", u"8 0,,はじまり", u"C", u"8 1,＠,「＠だ」"});
  WriteChapter(1, {u"F", u"8 2,＊,「＊よ。＠、よろしく」"});
  WriteChapter(2, {u"8 0,,第二章"});
  WriteChapter(3, {u"0 2", u"8 0,,第三章"});
  WriteChapter(4, {u"9 0,,第四章は通り過ぎる"});
  WriteChapter(5, {u"8 0,,おわり"});
  Store("Chapter_no", u"2"); // a new game restarts the recorded progress

  app::Form0& menu = h.Make<app::Form0>();
  h.Start(menu);
  h.Click("pic_new(0)");
  ASSERT_TRUE(RunUntilWaiting());
  h.Press(forms::key::Space);
  Name(u"カイ");
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Player()->msg0.caption(), u"カイ");
  EXPECT_EQ(Stored("Chara_nm"), u"カイ");
  h.Press(forms::key::Return);

  // The prologue has ended: the settings dialog first, then chapter 1.
  ASSERT_TRUE(h.RunUntil([&] { return settings->is_shown(); }));
  EXPECT_EQ(Stored("Chapter_no"), u"2");
  h.Click("Option1(3)");
  h.Click("Option2(0)");
  h.Click("Command1");
  EXPECT_EQ(Stored("Chapter_no"), u"1");
  EXPECT_EQ(Stored("Message_speed"), u"3");

  Name(u"ユナ");
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Module1::chapter_no, 1);
  EXPECT_EQ(Player()->msg0.caption(), u"ユナ");
  h.Press(forms::key::Space);

  for (std::int16_t chapter : {2, 3}) {
    SCOPED_TRACE(chapter);
    ASSERT_TRUE(RunUntilWaiting());
    EXPECT_EQ(Module1::chapter_no, chapter);
    EXPECT_EQ(Stored("Chapter_no"), Module1::NumberText(chapter));
    h.Press(forms::key::Space);
  }
  // Chapter 4 passes by itself into the epilogue.
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Module1::chapter_no, 5);
  EXPECT_EQ(Stored("Chapter_no"), u"5");
  h.Press(forms::key::Space);
  ASSERT_TRUE(h.RunUntil([&] { return Player()->pic_end.visible(); }));
  EXPECT_EQ(Stored("Chapter_no"), u"5");
  EXPECT_EQ(Stored("Chara_nm"), u"カイ");
  EXPECT_EQ(Stored("Chara_nm2"), u"ユナ");
  EXPECT_EQ(Stored("Message_speed"), u"3");

  h.Close(*Player());
  EXPECT_TRUE(menu.pic_load[0].visible());
  EXPECT_TRUE(menu.pic_aboutnn[0].visible());
  EXPECT_EQ(Module1::chapter_no, 5);
}

} // namespace
} // namespace front_test
