// Continuing where the player stopped: on the title menu Esc, a right click
// or F9 (and --continue at start) open the load page in a window of its
// own, and taking the automatic save reaches its message; with none, the
// menu says so once and stays as it was.
#include <gtest/gtest.h>

#include "app/continue_window.h"
#include "app/form0.h"
#include "platform/forms/message_box.h"
#include "platform/io/text_file.h"
#include "platform/io/user_data.h"
#include "player/form1.h"
#include "saves/save_slots.h"
#include "tests/dialogs/front_fixture.h"

namespace front_test {
namespace {

namespace k = forms::key;

class ContinueTest : public FrontFixture {
protected:
  void SetUp() override {
    FrontFixture::SetUp();
    io::SetUserDataFolder(root_ + "/data");
    // Three messages, one to a line, so the line number read from the chapter tells which message
    // the player is at.
    WriteChapter(0, {u"8 0 ,一つ目", u"8 0 ,二つ目", u"8 0 ,三つ目"});
  }
  app::Form0& StartMenu(bool continue_at_start = false) {
    menu_ = &h.Make<app::Form0>();
    // The request goes in before Start, because the menu acts on it as it comes up.
    if (continue_at_start) menu_->ContinueOnLoad();
    h.Start(*menu_);
    return *menu_;
  }
  player::Form1* Player() { return dynamic_cast<player::Form1*>(h.FindWindow("Form1")); }
  // Player() is null until Form1 opens, so it is tested first; polling with RunUntil can then
  // begin before the window exists.
  bool Waiting() { return Player() && Player()->lbl_Next.visible(); }
  int LinesRead() { return io::Channels().LastLine(player::kChapterChannel).number; }
  // Way 0 is Esc, 1 is F9 and 2 a right click, button 3 at (20, 20). That one is injected through
  // the backend, so Settle has to run before the caller looks at the result.
  void Ask(int way) {
    if (way == 0) h.Press(k::Escape);
    else if (way == 1) h.Press(k::F9);
    else {
      h.backend().InjectClick(menu_->native_id(), 20, 20, 3);
      h.Settle();
    }
  }
  app::Form0* menu_ = nullptr;
};

TEST_F(ContinueTest, WithoutAnAutomaticSaveEachWaySaysSoOnceAndLeavesTheMenu) {
  StartMenu();
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    Ask(way);
    auto* box = dynamic_cast<forms::MessageBoxWindow*>(h.InputWindow());
    ASSERT_NE(box, nullptr) << "a message box";
    EXPECT_EQ(box->text(), u"前回の続きはありません。");
    h.AnswerMsgBox();
    // A second box would hold the input here instead of the menu.
    EXPECT_EQ(h.InputWindow(), menu_) << "nothing more is said";
    EXPECT_FALSE(Open("ContinueWindow"));
    EXPECT_TRUE(menu_->pic_new[0].visible());
    EXPECT_FALSE(menu_->pic_load[0].visible());
  }
}

TEST_F(ContinueTest, ContinueAtStartWithoutAnAutomaticSaveSaysSo) {
  StartMenu(true);
  ASSERT_TRUE(h.RunUntil([&] { return dynamic_cast<forms::MessageBoxWindow*>(h.InputWindow()) != nullptr; }));
  h.AnswerMsgBox();
  EXPECT_EQ(h.InputWindow(), menu_);
}

// No save is written by hand: reading to the second message and closing the player must leave one
// behind.
TEST_F(ContinueTest, TheAutomaticSaveOfAClosedPlayerIsReachedFromTheMenu) {
  StartMenu();
  h.Click("pic_new(0)");
  ASSERT_TRUE(h.RunUntil([&] { return Waiting(); }));
  h.Press(k::Return);
  ASSERT_TRUE(h.RunUntil([&] { return Waiting(); }));
  ASSERT_EQ(LinesRead(), 2);
  h.Close(*Player());
  ASSERT_FALSE(Open("Form1"));

  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    Ask(way);
    auto* window = dynamic_cast<app::ContinueWindow*>(h.InputWindow());
    ASSERT_NE(window, nullptr);
    // selected() is an index into slots(), not a slot number, so the slot is looked up before
    // comparing.
    EXPECT_EQ(window->page.slots()[std::size_t(window->page.selected())], saves::kAutoSlot) << "前回の続き first";
    // The first two ways back out so the same menu can be asked again; the last one loads, which
    // leaves the menu for the player.
    if (way < 2) {
      h.Press(k::Escape); // back to the menu, which stays as it was
      EXPECT_EQ(h.InputWindow(), menu_);
      continue;
    }
    h.Press(k::Return);
    ASSERT_TRUE(h.RunUntil([&] { return Waiting(); }));
    EXPECT_EQ(LinesRead(), 2);
  }
}

TEST_F(ContinueTest, ContinueAtStartOpensTheLoadPageAndReachesTheMessage) {
  saves::SaveData d;
  d.chapter = 0;
  d.line = 3;
  d.name1 = u"セラン";
  d.name2 = u"ミロウ";
  // Identifies the chapter file SetUp wrote. The slot must be complete before StartMenu, which
  // looks for it at start.
  d.chapter_file = *saves::IdentityOf(app_ + "/dat/s00");
  d.first_line = u"二つ目";
  ASSERT_TRUE(saves::WriteSlot(saves::kAutoSlot, d, {}).ok);
  StartMenu(true);
  ASSERT_TRUE(h.RunUntil([&] { return Open("ContinueWindow"); }));
  h.Press(k::Return);
  ASSERT_TRUE(h.RunUntil([&] { return Waiting(); }));
  EXPECT_EQ(LinesRead(), 3);
}

} // namespace
} // namespace front_test
