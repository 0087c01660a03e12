// The game menu over the player: Esc and the right button open it unless
// another view is up, the story waits while it shows, its pages save and
// load, F5 and F9 save and load the quick slot, and none of it touches the
// game's own settings.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless_backend.h"
#include "player/comforts.h"
#include "state/preferences.h"
#include "state/save_notice.h"
#include "tests/player/save_fixture.h"

namespace player_test {
namespace {

namespace k = forms::key;
using Item = player::GameMenu::Item;

// Adds the two moves the menu tests share. Both steer by key presses and read the selection back
// after each one, so they go through the same input path as a reader.
class GameMenuTest : public SaveFixture {
protected:
  // The menu must already be open. The loop presses nothing but Down and has no limit, so Down has
  // to come round to the item sooner or later.
  void Choose(Item item) {
    while (Menu().menu.selected() != int(item)) h.Press(k::Down);
    h.Press(k::Return);
  }
  // The page's entry for a slot.
  void PickSlot(int slot) {
    // A slot's number is not its position: the load page, for one, lists the automatic slot first.
    // The position is therefore searched for, and the slot must be in the list, since a miss gives
    // an index one past the last entry, which no key press can select.
    const auto& slots = Menu().pages.slots();
    const int index = int(std::find(slots.begin(), slots.end(), slot) - slots.begin());
    while (Menu().pages.selected() < index) h.Press(k::Right);
    while (Menu().pages.selected() > index) h.Press(k::Left);
  }
};

TEST_F(GameMenuTest, EscAndTheRightButtonOpenItAtOnceUnlessAnotherViewCloses) {
  Play();
  PlayTo(4);
  h.Press(k::Escape);
  ASSERT_TRUE(Menu().menu.is_open());
  // Drawn and presented by the time the key has been taken: no frame later.
  const forms::Rect first = Menu().menu.ItemRect(0);
  // PresentedPixel has red in the high byte, where a COLORREF has it in the low one: 0x4A60A0 is
  // red 0x4A, green 0x60, blue 0xA0. The point is two pixels inside the item's corner.
  EXPECT_EQ(h.backend().PresentedPixel(player_->native_id(), first.x + 2, first.y + 2), 0x4A60A0u);
  EXPECT_TRUE(player_->comforts().story_held());
  h.Press(k::Return); // held: Enter is the menu's (セーブ), not the story's
  EXPECT_EQ(LinesRead(), 4);
  EXPECT_TRUE(Menu().pages.is_open());
  h.Press(k::Escape);
  EXPECT_TRUE(Menu().menu.is_open()) << "the page goes back to the menu";
  h.Press(k::Escape);
  EXPECT_FALSE(Menu().is_open());

  ClickButton(300, 200, 3);
  EXPECT_TRUE(Menu().menu.is_open()) << "the right button";
  ClickButton(300, 200, 3);
  EXPECT_FALSE(Menu().is_open());

  // One view that can lie over the player: how to open it, and how to tell that it is open.
  struct Case {
    const char* view;
    std::function<void()> open;
    std::function<bool()> is_open;
  };
  player::Comforts& c = player_->comforts();
  const Case cases[] = {
      {"history", [&] { OnProgram([&] { c.history.Open(); }); }, [&] { return c.history.is_open(); }},
      {"key panel", [&] { h.Press(k::F1); }, [&] { return c.keys.is_open(); }},
      {"hidden band", [&] { h.Press('H'); }, [&] { return c.band.hidden(); }},
  };
  // Six rounds, each view with both inputs; button 0 stands for Esc. A round has to leave its view
  // closed, because the next one starts by opening a view.
  for (const Case& cs : cases)
    for (int button : {0, 3}) {
      SCOPED_TRACE(std::string(cs.view) + (button ? ", right button" : ", Esc"));
      cs.open();
      // Without this check, a view that never opened would satisfy the "closed" expectation below.
      ASSERT_TRUE(cs.is_open());
      if (button) ClickButton(300, 200, button);
      else h.Press(k::Escape);
      EXPECT_FALSE(cs.is_open());
      EXPECT_FALSE(Menu().is_open()) << "the view closes first";
    }
}

TEST_F(GameMenuTest, ASlotSavedFromTheMenuLoadsFromIt) {
  Play();
  PlayTo(4);
  h.Press(k::Escape);
  Choose(Item::kSave);
  ASSERT_TRUE(Menu().pages.is_open());
  EXPECT_EQ(Menu().pages.pages(), 4) << "24 slots, six a page";
  PickSlot(7);
  // Pages count from 0, so with six entries a page slot 7 falls on page 1, the second one.
  EXPECT_EQ(Menu().pages.page(), 1);
  h.Press(k::Return);
  EXPECT_TRUE(saves::ReadSlot(7, 3).usable()) << "an empty slot is saved at once";
  const std::string saved = saves::ReadSlot(7, 3).data.saved_at;

  // Over a used slot: asked first; Esc keeps it, Enter replaces it.
  h.Press(k::Return);
  EXPECT_TRUE(Menu().pages.asking());
  // Looks for the word for overwriting alone, so the rest of the question can be reworded freely.
  EXPECT_NE(Menu().pages.foot().find(u"上書き"), std::u16string::npos);
  h.Press(k::Escape);
  EXPECT_FALSE(Menu().pages.asking());
  EXPECT_TRUE(Menu().pages.is_open());
  // The first Escape dropped the question; these two leave the page and then the menu. The story
  // is held while the menu shows, so PlayTo(10) needs both.
  h.Press(k::Escape);
  h.Press(k::Escape);
  ASSERT_FALSE(Menu().is_open());

  PlayTo(10);
  h.Press(k::Escape);
  Choose(Item::kLoad);
  EXPECT_EQ(Menu().pages.slots().front(), saves::kAutoSlot) << "前回の続き first";
  PickSlot(7);
  h.Press(k::Return);
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(LinesRead(), 4) << "back at the saved message";
  EXPECT_EQ(player_->comforts().notice.label.caption(), u" ロードしました ");
  EXPECT_TRUE(player_->is_loaded());
}

TEST_F(GameMenuTest, F5AndF9SaveAndLoadTheQuickSlotWithANotice) {
  Play();
  PlayTo(4);
  // Has to come before the first F5, as it checks the answer for an empty quick slot.
  h.Press(k::F9);
  EXPECT_EQ(player_->comforts().notice.label.caption(), u" クイックセーブがありません ");
  h.Press(k::F5);
  EXPECT_EQ(player_->comforts().notice.label.caption(), u" クイックセーブしました ");
  PlayTo(10);
  h.Press(k::F9);
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(LinesRead(), 4);
  EXPECT_EQ(player_->comforts().notice.label.caption(), u" クイックロードしました ");
}

TEST_F(GameMenuTest, ToTitleAndQuitSaveThePlace) {
  struct Way {
    Item item;
    bool program_ends;
  };
  for (const Way way : {Way{Item::kTitle, false}, Way{Item::kQuit, true}}) {
    SCOPED_TRACE(int(way.item));
    fs::remove_all(root_ + "/data");
    StartAtChapter3();
    Play();
    PlayTo(10);
    h.Press(k::Escape);
    Choose(way.item);
    // Both ways close the player; finished() is what tells them apart, as going to the title
    // leaves the program running.
    EXPECT_FALSE(player_->is_loaded());
    EXPECT_EQ(h.finished(), way.program_ends);
    EXPECT_EQ(saves::ReadSlot(saves::kAutoSlot, 3).data.line, 10);
  }
}

TEST_F(GameMenuTest, EveryNewInputLeavesTheGameSettingsAsAPlainRunDoes) {
  // To the chapter's end, which writes the names and options.
  auto finish = [this] {
    PlayTo(11);
    h.Press(k::Return);
    // A fatal failure here returns from the lambda alone; the test body carries on after it.
    ASSERT_TRUE(h.RunUntil([] { return Module1::chapter_no == 4; }));
    h.Close(*player_);
  };
  Play();
  finish();
  const std::string plain = SettingGroup();
  // Two empty groups would compare equal and the final check would prove nothing.
  ASSERT_FALSE(plain.empty());

  // The second run must start where the first did. That one ended with chapter 4 stored, so the
  // folders are emptied and the name and chapter 3 written again.
  fs::remove_all(root_ + "/config");
  fs::remove_all(root_ + "/data");
  Module1::chara_nm = u"リク";
  Module1::SaveSettings();
  Module1::WriteChapterNo(3);
  StartAtChapter3();
  Play();
  PlayTo(4);
  h.Press(k::F5);
  h.Press(k::F9);
  ASSERT_TRUE(RunUntilWaiting());
  ClickButton(300, 200, 3);
  Choose(Item::kOptions);
  for (int row = 0; row < 5; ++row) {
    h.Press(k::Right);
    h.Press(k::Down);
  }
  h.Press(k::Escape);
  Choose(Item::kSave);
  h.Press(k::Return);
  h.Press(k::Escape);
  Choose(Item::kLoad);
  h.Press(k::Escape);
  // Closes the menu, so that the story is free to run when finish() plays to the chapter's end.
  Choose(Item::kBack);
  finish();
  EXPECT_EQ(SettingGroup(), plain);
}

TEST_F(GameMenuTest, SkipOnlyWhatWasReadStopsAtTheFirstUnreadMessage) {
  Play();
  PlayTo(4);
  h.Close(*player_); // lines 1 to 4 read
  // Written between the two runs, so the second player opens with the preference already stored.
  Module1::WriteSkipReadOnly(true);

  StartAtChapter3();
  Play();
  ASSERT_TRUE(RunUntilWaiting());
  h.Press(k::Tab);
  // This would also return at once if Tab had started no skip; the line count below catches that,
  // as it would still be 4.
  ASSERT_TRUE(h.RunUntil([&] { return !player_->comforts().skip.active(); }, 20000, "skip to stop"));
  EXPECT_EQ(LinesRead(), 10) << "line 4 was read, line 10 not";
  EXPECT_TRUE(Waiting());
}

TEST_F(GameMenuTest, AKeyWhileTypingShowsTheWholeMessageOnlyWhenAsked) {
  WriteChapter(3, {u"8 1 名前,一二三四五六七八九十一二三四五六七八九十"});
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    Module1::WriteWholeMessageOnKey(on);
    Module1::message_speed = 2; // 150 ms a character
    StartAtChapter3();
    Module1::message_speed = 2;
    Play();
    h.RunFor(600);
    ASSERT_FALSE(Waiting());
    const backend::Millis pressed = h.Now();
    h.Press('A', 0, test_support::UiHarness::Then::Return);
    ASSERT_TRUE(RunUntilWaiting());
    // Virtual time, so the bounds are exact enough to be tight. Twenty characters at 150 ms take
    // 3000 ms; after the 600 ms already run at least 2400 ms are left, above the 2000 bound. Shown
    // at once, the message must finish within 300 ms, the time of two characters.
    const backend::Millis took = h.Now() - pressed;
    if (on) EXPECT_LT(took, 300);
    else EXPECT_GT(took, 2000);
    h.Close(*player_);
  }
}

TEST_F(GameMenuTest, SelfVoicingSaysTheChosenItemAndTheOptionsAreKept) {
  Module1::WriteSelfVoicing(true);
  Play();
  PlayTo(4);
  backend::HeadlessSpeech& speech = h.backend().speech();
  // Gives an empty string before anything is said, since back() on an empty list is undefined.
  auto last_said = [&] { return speech.said().empty() ? std::string() : speech.said().back().text; };
  h.Press(k::Escape);
  EXPECT_EQ(last_said(), "セーブ");
  h.Press(k::Down);
  EXPECT_EQ(last_said(), "ロード");
  Choose(Item::kOptions);
  EXPECT_EQ(last_said(), "音量、100％");
  h.Press(k::Left); // the volume a step down
  EXPECT_EQ(last_said(), "音量、90％");
  // Counting the volume as row 0, three Downs reach row 3 and the one after the first Enter
  // reaches row 4.
  for (int row = 0; row < 3; ++row) h.Press(k::Down);
  h.Press(k::Return); // the whole message on a key
  h.Press(k::Down);
  h.Press(k::Return); // skip only what was read
  EXPECT_EQ(last_said(), "既読のメッセージだけスキップ、オン");
  // Read while the options page is still open: each change must be stored as it is made, not on
  // leaving the page.
  const Module1::Preferences kept = Module1::ReadPreferences();
  EXPECT_EQ(kept.volume, 90);
  EXPECT_TRUE(kept.whole_message_on_key);
  EXPECT_TRUE(kept.skip_read_only);
  EXPECT_TRUE(kept.self_voicing);
  h.Press(k::Escape);
  EXPECT_TRUE(Menu().menu.is_open()) << "back to the menu";
}

TEST_F(GameMenuTest, AQuickSaveThatCannotBeWrittenIsToldAsAFailedSettingsWrite) {
  // Shared with the notice: the automatic save at the program's end, after
  // this body, is told too.
  const auto told_list = std::make_shared<std::vector<std::u16string>>();
  Module1::SetSaveFailureNotice([told_list](const std::u16string& text) { told_list->push_back(text); });
  const std::vector<std::u16string>& told = *told_list;
  // No folder can be created beneath a regular file, so the write fails whatever permissions the
  // test runs with.
  std::ofstream(root_ + "/blocked") << "a file where the data folder should be";
  setenv("XDG_DATA_HOME", (root_ + "/blocked").c_str(), 1);
  Play();
  PlayTo(4);
  h.Press(k::F5);
  EXPECT_EQ(player_->comforts().notice.label.caption(), u" セーブできませんでした ");
  // Fatal, because told[0] is read next.
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find(u"保存できませんでした"), std::u16string::npos);
  h.Press(k::F5);
  EXPECT_EQ(told.size(), 1u) << "told once";
  EXPECT_TRUE(Waiting()) << "the game goes on";
}

} // namespace
} // namespace player_test
