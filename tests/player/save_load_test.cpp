// A save made at a message, loaded in a fresh process, shows what playing
// there showed; a changed chapter starts over with a notice; the player
// closing mid-chapter leaves an automatic save of its place.
#include <gtest/gtest.h>

#include <signal.h>

#include "platform/io/end_signals.h"
#include "tests/player/save_fixture.h"

namespace player_test {
namespace {

using SaveLoadTest = SaveFixture;

TEST_F(SaveLoadTest, ASaveLoadedInAFreshProcessShowsWhatPlayingThereShowed) {
  Play();
  PlayTo(10);
  const Shown played = Take();
  ASSERT_EQ(played.name1, u"アキラ");
  bool saved = false;
  OnProgram([&] { saved = player::SaveToSlot(*player_, 3); });
  ASSERT_TRUE(saved);
  h.Close(*player_);
  const std::string store = StoreFile();
  const std::size_t sounds = sound.calls.size();

  FreshProcess();
  LoadSlot(3);
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(LinesRead(), 10);
  EXPECT_TRUE(Take() == played) << "the stage, the band or the names differ from playing to line 10";
  EXPECT_EQ(sound.calls.size(), sounds) << "no sound on the way";
  EXPECT_EQ(hero_requests.size(), 1u) << "no dialog on the way";
  EXPECT_EQ(Module1::message_speed, 3) << "the options come from the settings file";
  EXPECT_EQ(StoreFile(), store) << "loading writes nothing to the settings file";

  // Played on to the chapter's end, the game writes the names as it does.
  h.Press(forms::key::Return);
  ASSERT_TRUE(RunUntilWaiting());
  h.Press(forms::key::Return);
  ASSERT_TRUE(h.RunUntil([&] { return Module1::chapter_no == 4; }));
  EXPECT_EQ(Stored(Module1::kKeyCharaNm), u"アキラ");
}

TEST_F(SaveLoadTest, AChangedChapterIsToldAndPlaysFromItsStartWhileOtherSlotsStayUsable) {
  Play();
  PlayTo(4);
  OnProgram([&] { player::SaveToSlot(*player_, 1); });
  PlayTo(10);
  OnProgram([&] { player::SaveToSlot(*player_, 2); });
  h.Close(*player_);
  // Slot 2 is cut short; the chapter gains a line.
  std::ofstream(saves::SlotFile(2), std::ios::binary | std::ios::trunc) << "[save]\nFormat=1\nChap";
  WriteChapter(3, {u"3 1", u"8 0 ,新しい最初の行", u"8 0 ,二行目"});

  FreshProcess();
  EXPECT_EQ(saves::ReadSlot(2, 3).state, saves::SlotInfo::State::kUnusable);
  LoadSlot(1);
  ASSERT_TRUE(h.RunUntil([&] { return h.InputWindow() && h.InputWindow()->name() == "MsgBox"; }, 5000, "the notice"))
      << "the reader is told";
  const auto* box = dynamic_cast<forms::MessageBoxWindow*>(h.InputWindow());
  ASSERT_NE(box, nullptr);
  EXPECT_NE(box->text().find(u"変わりました"), std::u16string::npos);
  h.AnswerMsgBox();
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(LinesRead(), 2) << "from the chapter's start";
}

TEST_F(SaveLoadTest, ClosingBetweenTwoChaptersSavesTheNextFromItsStart) {
  WriteChapter(4, {u"8 0 ,次の章"});
  Play();
  PlayTo(11);
  h.Press(forms::key::Return);
  ASSERT_TRUE(h.RunUntil([this] { return player_->tm_Next.enabled(); }));
  h.Close(*player_);
  const saves::SlotInfo info = saves::ReadSlot(saves::kAutoSlot, 4);
  ASSERT_TRUE(info.usable()) << io::Utf16ToUtf8(info.reason);
  EXPECT_EQ(info.data.chapter, 4);
  EXPECT_EQ(info.data.line, 1);
  EXPECT_TRUE(info.data.first_line.empty());
  LoadSlot(saves::kAutoSlot);
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(Module1::chapter_no, 4);
  EXPECT_EQ(LinesRead(), 1) << "the next chapter from its start";
}

// Each way of closing, in a program of its own: the ways that end the
// program leave it with nothing to load into.
struct Closing {
  const char* name;
  std::function<void(SaveFixture&)> close;
  bool program_ends;
};

class ClosingTest : public SaveFixture, public ::testing::WithParamInterface<Closing> {
public:
  void CloseBox() { h.Close(*player_); }
  void EndProgram() {
    OnProgram([] { forms::End(); });
  }
  void DesktopQuits() {
    h.backend().InjectQuit();
    h.RunFor(10);
  }
  void Signal(int number) {
    io::CatchEndSignals();
    raise(number);
    h.RunFor(10);
  }
};

TEST_P(ClosingTest, ClosingMidChapterSavesThePlaceAndLoadingItReachesTheMessage) {
  Play();
  PlayTo(10);
  const Shown played = Take();
  GetParam().close(*this);
  EXPECT_FALSE(player_->is_loaded());
  EXPECT_EQ(h.finished(), GetParam().program_ends);
  const saves::SlotInfo info = saves::ReadSlot(saves::kAutoSlot, 3);
  ASSERT_TRUE(info.usable()) << io::Utf16ToUtf8(info.reason);
  EXPECT_EQ(info.data.line, 10);
  EXPECT_EQ(info.data.first_line, u"二行目のアキラ");
  EXPECT_EQ(info.data.name1, u"アキラ");
  if (GetParam().program_ends) return;
  FreshProcess();
  LoadSlot(saves::kAutoSlot);
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_TRUE(Take() == played);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingTest,
    ::testing::Values(Closing{"CloseBox", [](SaveFixture& t) { static_cast<ClosingTest&>(t).CloseBox(); }, false},
                      Closing{"End", [](SaveFixture& t) { static_cast<ClosingTest&>(t).EndProgram(); }, true},
                      Closing{"DesktopQuit", [](SaveFixture& t) { static_cast<ClosingTest&>(t).DesktopQuits(); }, true},
                      Closing{"SIGTERM", [](SaveFixture& t) { static_cast<ClosingTest&>(t).Signal(SIGTERM); }, true},
                      Closing{"SIGHUP", [](SaveFixture& t) { static_cast<ClosingTest&>(t).Signal(SIGHUP); }, true}),
    [](const ::testing::TestParamInfo<Closing>& info) { return std::string(info.param.name); });

} // namespace
} // namespace player_test
