// The title menu: start-up, the hover rule, each click action with the
// refresh after its modal window, the profile screen, and the ways out.
#include <gtest/gtest.h>

#include "app/form0.h"
#include "app/form5.h"
#include "draw/draw_effect.h"
#include "platform/forms/paint.h"
#include "platform/media/picture.h"
#include "player/form1.h"
#include "tests/dialogs/front_fixture.h"

namespace front_test {
namespace {

using app::Form0;
using Pair = forms::ControlArray<forms::PictureBox>;

class TitleMenuTest : public FrontFixture {
protected:
  // Each call makes a new menu and points menu_ at it; a test that starts a second one calls
  // h.Stop() first.
  Form0& StartMenu() {
    menu_ = &h.Make<Form0>();
    h.Start(*menu_);
    EXPECT_TRUE(menu_->is_shown());
    return *menu_;
  }
  // Which hover images show, in the order new, load, end, info, aboutnn.
  std::string Hovered() {
    std::string s;
    // Element 1 of a pair is the hover image, element 0 the button at rest. New and Load lit
    // together read "11000".
    for (Pair* p : Pairs()) s += (*p)[1].visible() ? '1' : '0';
    return s;
  }
  // The order here fixes which digit of Hovered() belongs to which button.
  std::vector<Pair*> Pairs() {
    return {&menu_->pic_new, &menu_->pic_load, &menu_->pic_end, &menu_->pic_info, &menu_->pic_aboutnn};
  }
  player::Form1* Player() { return dynamic_cast<player::Form1*>(h.FindWindow("Form1")); }
  // Plays the prologue of a new game to its end and closes the player in
  // chapter 1.
  void PlayPastThePrologue() {
    // The caller writes chapters 0 and 1 first. Chapter 0 has to be a "9" line, which passes by
    // itself, since no key is pressed before the settings dialog is awaited; chapter 1 is an "8"
    // line, which waits and so shows lbl_Next.
    h.Click("pic_new(0)");
    ASSERT_TRUE(h.RunUntil([&] { return settings->is_shown(); }));
    h.Click("Command1");
    ASSERT_TRUE(h.RunUntil([&] { return Player()->lbl_Next.visible(); }));
    EXPECT_EQ(Stored("Chapter_no"), u"1");
    h.Close(*Player());
    EXPECT_FALSE(Open("Form1"));
  }

  Form0* menu_ = nullptr;
};

TEST_F(TitleMenuTest, StartUpShowsTheButtonsTheProgressAllows) {
  struct Case {
    std::u16string_view stored;
    bool load, profile;
  };
  // What is stored stays for the next pass, so the case with nothing stored has to come first.
  for (const Case& c : {Case{u"", false, false}, Case{u"3", true, false}, Case{u"5", true, true}}) {
    SCOPED_TRACE(io::Utf16ToUtf8(c.stored));
    if (!c.stored.empty()) Store("Chapter_no", c.stored);
    Form0& menu = StartMenu();
    EXPECT_EQ(DrawEffect::mask_mode, -1);
    EXPECT_EQ(DrawEffect::mask_color, gdi::RGB(255, 0, 128));
    // The stored text is a single digit: u'3' - u'0' gives 3.
    EXPECT_EQ(Module1::chapter_no, c.stored.empty() ? 0 : c.stored[0] - u'0');
    EXPECT_TRUE(menu.pic_new[0].visible());
    EXPECT_TRUE(menu.pic_end[0].visible());
    EXPECT_TRUE(menu.pic_info[0].visible());
    EXPECT_EQ(menu.pic_load[0].visible(), c.load);
    EXPECT_EQ(menu.pic_aboutnn[0].visible(), c.profile);
    EXPECT_EQ(Hovered(), "00000");
    // A hidden button's place is background: it clears New's hover image.
    h.MoveTo(menu.pic_new[0]);
    h.MoveAt(menu, 150, 150); // Load's place
    // With Load visible the move lands on a button, which lights its own image and leaves New's
    // alone, hence "11000".
    EXPECT_EQ(Hovered(), c.load ? "11000" : "00000");
    h.MoveTo(menu.pic_new[0]);
    h.MoveAt(menu, 50, 288); // the profile button's place
    // For progress 5, Load is still lit from the step before, so the profile button makes it
    // "11001". For 3 the move falls on the background and clears both New and Load.
    EXPECT_EQ(Hovered(), c.profile ? "11001" : "00000");
    h.MoveAt(menu, 150, 60);
    EXPECT_EQ(Hovered(), "00000");
    h.Stop();
  }
  // Names and options come from the store; with an empty one, the defaults.
  EXPECT_EQ(Module1::chara_nm, u"セラン");
  EXPECT_EQ(Module1::chara_nm2, u"ミロウ");
  EXPECT_EQ(Module1::message_speed, 1);
  EXPECT_EQ(Module1::message_type, 0);
  EXPECT_EQ(Module1::message_timer, 3);
  EXPECT_EQ(Module1::sound_use, 1);
}

TEST_F(TitleMenuTest, StartUpReadsTheStoredOptions) {
  // The leading space is part of the name and must come back untrimmed.
  Store("Chara_nm", u" アキ");
  Store("Message_speed", u"2");
  Store("Message_timer", u"10");
  Store("Sound_use", u"0");
  StartMenu();
  EXPECT_EQ(Module1::chara_nm, u" アキ");
  EXPECT_EQ(Module1::message_speed, 2);
  EXPECT_EQ(Module1::message_timer, 10);
  EXPECT_EQ(Module1::sound_use, 0);
}

TEST_F(TitleMenuTest, HoverImagesShowOverTheirButtonAndGoOverTheBackground) {
  // Progress 5 makes all five buttons visible, so each can be hovered.
  Store("Chapter_no", u"5");
  Form0& menu = StartMenu();
  h.MoveAt(menu, 130, 120); // New
  EXPECT_EQ(Hovered(), "10000");
  h.MoveAt(menu, 170, 125); // still New: nothing changes
  EXPECT_EQ(Hovered(), "10000");
  h.MoveAt(menu, 130, 138); // the background between New and Load
  EXPECT_EQ(Hovered(), "00000");
  h.MoveAt(menu, 130, 150); // Load
  EXPECT_EQ(Hovered(), "01000");

  // A jump from one button to the other without a move over the background.
  h.MoveAt(menu, 130, 185); // End
  EXPECT_EQ(Hovered(), "01100");
  // Another jump without background between: Load and End stay lit and Version info joins them.
  h.MoveAt(menu, 230, 290); // Version info
  EXPECT_EQ(Hovered(), "01110");
  h.MoveAt(menu, 290, 50);
  EXPECT_EQ(Hovered(), "00000");

  // The profile button touches the left edge: leaving there keeps its image.
  h.MoveAt(menu, 0, 288);
  EXPECT_EQ(Hovered(), "00001");
  // Neither the loss of focus nor a second on the program's clock afterwards may clear the image.
  backend::Event lost;
  lost.kind = backend::Event::Kind::FocusLost;
  lost.window = menu.native_id();
  h.backend().Push(lost);
  h.RunFor(1000);
  EXPECT_EQ(Hovered(), "00001");
  // The rightmost 7 pixels of its image are not part of the button.
  h.MoveAt(menu, 116, 288);
  // The image is 115 + 7 = 122 pixels wide, so x = 116 lies on the picture but past the button,
  // which covers 0 to 114, and counts as background.
  EXPECT_EQ(Hovered(), "00000");
  EXPECT_EQ(menu.pic_aboutnn[0].width(), 115);
}

TEST_F(TitleMenuTest, AFinishedPrologueShowsLoadAtOnce) {
  // The "9" line runs through without a key and ends the prologue; the "8" line then holds the
  // player in chapter 1.
  WriteChapter(0, {u"9 0,,prologue"});
  WriteChapter(1, {u"8 0,,one"});
  Store("Message_speed", u"3");
  Form0& menu = StartMenu();
  EXPECT_EQ(Module1::message_speed, 3);
  h.MoveTo(menu.pic_new[0]);
  // The hover image now lies over the button, so the click goes to element 1 rather than 0.
  h.Click("pic_new(1)", test_support::UiHarness::Then::Return);
  ASSERT_TRUE(h.RunUntil([&] { return settings->is_shown(); }));
  EXPECT_EQ(Module1::replay_mode, 0);
  // A new game starts from the defaults, whatever the store holds.
  EXPECT_EQ(settings->Option1[1].value(), true);
  EXPECT_EQ(Hovered(), "00000");
  h.Click("Command1");
  ASSERT_TRUE(h.RunUntil([&] { return Player()->lbl_Next.visible(); }));
  // Progress is already 1, but the menu refreshes its buttons after the player closes, so Load is
  // still hidden here.
  EXPECT_FALSE(menu.pic_load[0].visible());
  h.Close(*Player());
  EXPECT_TRUE(menu.pic_load[0].visible());
  EXPECT_FALSE(menu.pic_aboutnn[0].visible());
  EXPECT_EQ(Module1::chapter_no, 1);
  EXPECT_EQ(Hovered(), "00000");
}

TEST_F(TitleMenuTest, ANewGameAfterTheEpilogueKeepsTheProfileButtonUntilTheNextStart) {
  WriteChapter(0, {u"9 0,,prologue"});
  WriteChapter(1, {u"8 0,,one"});
  Store("Chapter_no", u"5");
  Form0& menu = StartMenu();
  ASSERT_TRUE(menu.pic_aboutnn[0].visible());
  PlayPastThePrologue();
  // Progress falls from 5 to 1, yet the refresh after the player closes does not hide a button
  // already showing.
  EXPECT_EQ(Module1::chapter_no, 1);
  EXPECT_TRUE(menu.pic_aboutnn[0].visible());
  EXPECT_TRUE(menu.pic_load[0].visible());
  h.Stop();

  // A fresh menu decides from the stored 1 alone: Load, but no profile.
  Form0& next = StartMenu();
  EXPECT_FALSE(next.pic_aboutnn[0].visible());
  EXPECT_TRUE(next.pic_load[0].visible());
}

TEST_F(TitleMenuTest, ANewGameClosedEarlyLeavesTheMenuAsItWas) {
  // An "8" line waits for a key, so the player is still inside the prologue when it is closed and
  // no chapter end is recorded.
  WriteChapter(0, {u"8 0,,prologue"});
  Form0& menu = StartMenu();
  h.Click("pic_new(0)");
  ASSERT_TRUE(h.RunUntil([&] { return Player() && Player()->lbl_Next.visible(); }));
  h.Close(*Player());
  EXPECT_FALSE(menu.pic_load[0].visible());
  EXPECT_EQ(Stored("Chapter_no"), u"<missing>");
}

TEST_F(TitleMenuTest, LoadOpensTheChapterSelectAndAnEpilogueThereAddsTheProfile) {
  WriteChapter(4, {u"9 0,,four"});
  WriteChapter(5, {u"9 0,,epilogue"});
  Store("Chapter_no", u"4");
  Form0& menu = StartMenu();
  h.Click("pic_load(0)");
  ASSERT_TRUE(Open("Form4"));
  h.Click("Form4.Command1(3)"); // Chapter 4, the newest: plays on into the epilogue
  ASSERT_TRUE(h.RunUntil([&] { return Player() && Player()->pic_end.visible(); }));
  EXPECT_EQ(Stored("Chapter_no"), u"5");
  h.Close(*Player());
  // Closing the player leads back to Form4, which is still open; the menu refreshes when that
  // closes too.
  EXPECT_FALSE(menu.pic_aboutnn[0].visible());
  h.Click("Form4.Command1(5)"); // BACK
  EXPECT_FALSE(Open("Form4"));
  EXPECT_TRUE(menu.pic_aboutnn[0].visible());
  EXPECT_TRUE(menu.pic_load[0].visible());
  EXPECT_EQ(Module1::chapter_no, 5);
}

TEST_F(TitleMenuTest, VersionInfoShowsTheVersionMessage) {
  Form0& menu = StartMenu();
  h.MoveTo(menu.pic_info[0]);
  h.Click("pic_info(1)");
  forms::MessageBoxWindow* box = h.MsgBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), u"ルミナ ノクターン Ver.1.00");
  EXPECT_EQ(box->title(), app::kVersionTitle);
  EXPECT_EQ(Hovered(), "00000");
  h.AnswerMsgBox();
  EXPECT_EQ(h.MsgBox(), nullptr);
  EXPECT_TRUE(menu.is_shown());
  // The second and third numbers are joined without a dot or padding: 3 and 4 give "34", 2 and 10
  // give "210".
  EXPECT_EQ(app::VersionText({2, 3, 4}), u"ルミナ ノクターン Ver.2.34");
  EXPECT_EQ(app::VersionText({1, 2, 10}), u"ルミナ ノクターン Ver.1.210");
}

TEST_F(TitleMenuTest, TheProfileScreenNamesTheHeroesByTheirDefaultNames) {
  Store("Chapter_no", u"5");
  // A stored name unlike the default, so the checks below can tell which of the two the screen
  // uses.
  Store("Chara_nm", u"アキ");
  Form0& menu = StartMenu();
  h.Click("pic_aboutnn(0)");
  auto* profile = dynamic_cast<app::Form5*>(h.FindWindow("Form5"));
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->client_width(), 400);
  EXPECT_EQ(profile->client_height(), 500);
  EXPECT_FALSE(profile->show_in_taskbar());
  std::u16string all;
  int last_bottom = 0;
  for (int i = 0; i < app::kProfileLines; ++i) {
    const forms::Label& l = profile->Label1[i];
    EXPECT_EQ(l.left(), 24);
    EXPECT_EQ(l.height(), 12);
    EXPECT_GE(l.top(), last_bottom + 4) << "line " << i; // between the ruled lines
    // Tops sit on a 16-pixel grid starting at 80; with a height of 12, neighbouring lines keep the
    // 4 pixels of space checked above.
    EXPECT_EQ((l.top() - 80) % 16, 0) << "line " << i;
    // Measured in the label's own font on a single line, so text too long for the label shows as
    // extra width. The font is created for each pass and deleted after it.
    gdi::HFONT font = gdi::CreateFont(l.font());
    EXPECT_LE(forms::MeasureText(l.caption(), font, gdi::DT_SINGLELINE).width, l.width())
        << "line " << i << " is cut off";
    gdi::DeleteObject(font);
    last_bottom = l.top() + l.height();
    all += l.caption();
  }
  EXPECT_NE(all.find(u"セラン"), std::u16string::npos);
  EXPECT_NE(all.find(u"ミロウ"), std::u16string::npos);
  EXPECT_EQ(all.find(u"アキ"), std::u16string::npos);
  // Row (432 - 80) / 16 = 22 for label 18: four grid rows above it are left empty.
  EXPECT_EQ(profile->Label1[18].top(), 432);

  h.Click("Form5.Command1"); // CLOSE
  EXPECT_FALSE(Open("Form5"));
  EXPECT_EQ(Hovered(), "00000");
  EXPECT_TRUE(menu.pic_aboutnn[0].visible());
  EXPECT_TRUE(menu.pic_load[0].visible());
}

TEST_F(TitleMenuTest, EndAndTheDesktopsQuitOrCloseEndTheProgramWritingNothing) {
  for (const char* way : {"End", "quit", "close"}) {
    SCOPED_TRACE(way);
    Form0& menu = StartMenu();
    // Comparing through string_view compares the characters; two plain char pointers would compare
    // addresses.
    if (way == std::string_view("End")) {
      h.Click("pic_end(0)");
    } else {
      if (way == std::string_view("quit")) h.backend().InjectQuit();
      else h.backend().InjectClose(menu.native_id());
      h.Settle();
    }
    EXPECT_TRUE(h.finished());
    EXPECT_FALSE(menu.is_loaded());
    // Nothing is stored beforehand in this test, so a settings file here could come only from
    // starting or ending the program.
    EXPECT_FALSE(fs::exists(io::SettingsFilePath(Module1::kAppName)));
    h.Stop();
  }
}

} // namespace
} // namespace front_test
