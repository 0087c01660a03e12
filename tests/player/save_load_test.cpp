// A save made at a message, loaded in a fresh process, shows what playing
// there showed; a changed chapter starts over with a notice; the player
// closing mid-chapter leaves an automatic save of its place.
#include <gtest/gtest.h>

#include <vector>

#include "platform/io/text_file.h"
#include "platform/io/utf.h"
#include "player/save_point.h"
#include "saves/save_slots.h"
#include "state/module1.h"
#include "tests/player/player_fixture.h"

namespace player_test {
namespace {

struct Shown {
  std::vector<COLORREF> stage, text;
  std::u16string speaker;
  bool marker, next;
  int marker_left;
  std::u16string name1, name2;
  bool operator==(const Shown&) const = default;
};

class SaveLoadTest : public PlayerFixture {
protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    fs::create_directories(root_ + "/data");
    setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
    WriteSolid("back01", 600, 400, RGB(200, 40, 0));
    WritePicture("sibent02", 600, 400, [](int x, int) { return x < 300 ? RGB(0, 90, 200) : kKey; });
    WritePicture("ed01", 200, 400, [](int x, int) { return x < 100 ? RGB(250, 250, 0) : kKey; });
    WriteBytes("snd/chime.wav", "");
    WriteChapter(3, {
                        u"B 1",                  // 1
                        u"3 1",                  // 2
                        u"5 1",                  // 3
                        u"8 1 ＠,「一行目」",    // 4
                        u"1 chime.wav",          // 5
                        u"C",                    // 6
                        u"0 2",                  // 7
                        u"4 -2",                 // 8
                        u"9 0 ,通り過ぎる言葉",  // 9
                        u"8 2 名前,,二行目の＠", // 10
                        u"8 0 ,最後",            // 11
                    });
    Module1::message_speed = 3;
    Module1::chara_nm = u"リク";
    Module1::SaveSettings();
    Module1::WriteChapterNo(3);
    AnswerHeroNames([this](std::int16_t hero, forms::Window&) {
      hero_requests.push_back(hero);
      Module1::chara_nm = u"アキラ";
    });
    StartAtChapter3();
  }
  void StartAtChapter3() {
    Module1::LoadSettings();
    Module1::chapter_no = 3;
    Module1::replay_mode = 1;
  }
  Shown Take() {
    Shown s{{},
            {},
            player_->msg0.caption(),
            player_->huki.visible(),
            player_->lbl_Next.visible(),
            player_->huki.left(),
            Module1::chara_nm,
            Module1::chara_nm2};
    for (int y = 0; y < 396; y += 2)
      for (int x = 0; x < 600; x += 2) s.stage.push_back(StagePixel(x, y));
    for (int y = 0; y < 81; ++y)
      for (int x = 0; x < 569; ++x) s.text.push_back(TextPixel(x, y));
    return s;
  }
  int LinesRead() { return io::Channels().LastLine(player::kChapterChannel).number; }
  void PlayTo(int line) {
    ASSERT_TRUE(RunUntilWaiting());
    while (LinesRead() < line) {
      h.Press(forms::key::Return);
      ASSERT_TRUE(RunUntilWaiting());
    }
  }
  // What a program just started has, with this test's folders and doubles.
  void FreshProcess() {
    const player::Services services = player::CurrentServices();
    test_support::ResetToFreshProcess();
    io::SetAppFolder(app_);
    player::SetServices(services);
  }
  // A new player opened at the slot's save, as the load page does.
  player::Form1& LoadSlot(int slot) {
    const saves::SlotInfo info = saves::ReadSlot(slot, Module1::ReadChapterNo());
    EXPECT_TRUE(info.usable()) << io::Utf16ToUtf8(info.reason);
    player::Form1& loaded = h.Make<player::Form1>();
    player_ = &loaded;
    h.Call([&loaded, info, this] {
      player::PrepareLoad(loaded, info.data);
      loaded.ShowModal(opener_);
    });
    return loaded;
  }
};

TEST_F(SaveLoadTest, ASaveLoadedInAFreshProcessShowsWhatPlayingThereShowed) {
  StartPlayer();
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
  StartPlayer();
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

TEST_F(SaveLoadTest, ClosingMidChapterSavesThePlaceAndContinuingReachesIt) {
  struct Way {
    const char* what;
    std::function<void()> close;
  };
  const Way ways[] = {
      {"the close box", [this] { h.Close(*player_); }},
      {"the program's end", [this] { OnProgram([] { forms::End(); }); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    fs::remove_all(root_ + "/data");
    StartAtChapter3();
    if (!player_) StartPlayer();
    else {
      player::Form1& p = h.Make<player::Form1>();
      player_ = &p;
      OnProgram([&] { p.ShowModal(opener_); });
    }
    PlayTo(10);
    const Shown played = Take();
    way.close();
    const saves::SlotInfo info = saves::ReadSlot(saves::kAutoSlot, 3);
    ASSERT_TRUE(info.usable()) << io::Utf16ToUtf8(info.reason);
    EXPECT_EQ(info.data.line, 10);
    EXPECT_EQ(info.data.first_line, u"二行目のアキラ");
    if (h.finished()) break; // the end: continuing is the app's to show
    FreshProcess();
    LoadSlot(saves::kAutoSlot);
    ASSERT_TRUE(RunUntilWaiting());
    EXPECT_TRUE(Take() == played);
    h.Close(*player_);
  }
}

} // namespace
} // namespace player_test
