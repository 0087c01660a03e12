// Jumping into chapter 3 at line 10 shows what reaching line 10 by playing
// shows, and nothing of the run reaches the settings file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/diag/diagnostics.h"
#include "platform/io/text_file.h"
#include "player/jump_in.h"
#include "state/preferences.h"
#include "tests/player/player_fixture.h"

namespace player_test {
namespace {

// What the reader sees of the stage and the message window.
struct Shown {
  // Colours are read from the backing images of the stage and the text area, so two players can be
  // compared after the first has been closed.
  std::vector<COLORREF> stage, text;
  std::u16string speaker;
  bool marker, next;
  int marker_left;
  bool operator==(const Shown&) const = default;
};

class JumpInTest : public PlayerFixture {
protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    WriteSolid("back01", 600, 400, RGB(200, 40, 0));
    // This picture and the two below are partly key colour, so the layers under them show through
    // and a layer missing after the jump changes the sampled stage.
    WritePicture("sibent02", 600, 400, [](int x, int) { return x < 300 ? RGB(0, 90, 200) : kKey; });
    WritePicture("ed01", 200, 400, [](int x, int) { return x < 100 ? RGB(250, 250, 0) : kKey; });
    WritePicture("ed02", 200, 400, [](int, int y) { return y < 200 ? RGB(0, 200, 90) : kKey; });
    WriteBytes("snd/chime.wav", "");
    WriteChapter(3, {
                        u"B 1,2",                // 1
                        u"3 1",                  // 2
                        u"5 1",                  // 3
                        u"8 1 ＠,「一行目」",    // 4
                        u"1 chime.wav",          // 5
                        u"C",                    // 6
                        u"0 2",                  // 7
                        u"4 -2",                 // 8
                        u"9 0 ,通り過ぎる言葉",  // 9: stays under line 10
                        u"8 2 名前,,二行目の＠", // 10
                        u"7 2",                  // 11
                        u"8 0 ,最後",            // 12
                    });
    // Play needs a following chapter to go on to when chapter 3 ends.
    WriteChapter(4, {u"8 0 ,次の章"});
    Module1::message_speed = 3;
    Module1::sound_use = 1;
    Module1::chara_nm = u"リク";
    // Puts known values in the store, so that the later comparison has a file to compare.
    Module1::SaveSettings();
    diag::SetSink([this](const std::string& line) { reported.push_back(line); });
  }

  Shown Take() {
    Shown s{
        {}, {}, player_->msg0.caption(), player_->huki.visible(), player_->lbl_Next.visible(), player_->huki.left()};
    // Every second pixel in both directions is enough for the large shapes of the stage; the text
    // area below is read in full because its strokes are thin.
    for (int y = 0; y < 396; y += 2)
      for (int x = 0; x < 600; x += 2) s.stage.push_back(StagePixel(x, y));
    for (int y = 0; y < 81; ++y)
      for (int x = 0; x < 569; ++x) s.text.push_back(TextPixel(x, y));
    return s;
  }
  // The number of the last line read from the chapter's channel, which tells how far the story has
  // come.
  int LinesRead() { return io::Channels().LastLine(player::kChapterChannel).number; }

  std::vector<std::string> reported;
};

TEST_F(JumpInTest, ShowsWhatPlayingToTheLineShowsAndWritesNothing) {
  // Played: Enter at every ▼ until line 10 waits.
  Module1::LoadSettings();
  Module1::chapter_no = 3;
  Module1::replay_mode = 1;
  StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  while (LinesRead() < 10) {
    h.Press(forms::key::Return);
    ASSERT_TRUE(RunUntilWaiting());
  }
  ASSERT_EQ(LinesRead(), 10);
  const Shown played = Take();
  EXPECT_EQ(sound.calls.size(), 1u);
  EXPECT_EQ(hero_requests.size(), 1u);
  h.Close(*player_);

  // Jumped: the lines before 10 at once, without the sound or the dialog.
  const std::string store_before = StoreFile();
  ASSERT_FALSE(store_before.empty());
  reported.clear();
  player::Form1& jumped = h.Make<player::Form1>();
  player_ = &jumped;
  OnProgram([&] {
    player::PrepareJumpIn(jumped, 3, 10);
    jumped.ShowModal(opener_);
  });
  ASSERT_TRUE(RunUntilWaiting());
  EXPECT_EQ(LinesRead(), 10);
  EXPECT_TRUE(Take() == played) << "the stage or the message window differs from playing to line 10";
  EXPECT_EQ(sound.calls.size(), 1u) << "no sound while jumping";
  EXPECT_EQ(hero_requests.size(), 1u) << "no dialog while jumping";
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0].find("nothing is written to the settings file"), std::string::npos) << reported[0];

  // Played on: the settings dialog's OK and the chapter's end store nothing.
  h.Click(jumped.main);
  h.Click(settings_dialog->Command1);
  for (int i = 0; i < 2; ++i) {
    h.Press(forms::key::Return);
    ASSERT_TRUE(RunUntilWaiting());
  }
  EXPECT_EQ(Module1::chapter_no, 4) << "the chapter ended and play went on";
  EXPECT_EQ(StoreFile(), store_before);
  EXPECT_FALSE(jumped.jump_in_failed());
}

// A jump that cannot be carried out is told, and the player, the program's
// only window, closes: the program ends (with the failure for its exit
// status) instead of waiting with no window.
TEST_F(JumpInTest, AJumpThatCannotBeCarriedOutEndsTheProgram) {
  fs::remove(app_ + "/dat/s04");
  fs::create_directories(app_ + "/dat/s04");
  Module1::WriteChapterNo(3);
  struct Case {
    int chapter;
    std::optional<int> line;
    bool box; // "シナリオファイルを開けません" first
  };
  for (const Case& c : {Case{2, std::nullopt, true},   // no dat/s02
                        Case{4, 2, true},              // dat/s04 is a folder
                        Case{3, 60, false},            // the chapter has 12 lines
                        Case{3, 1073741824, false}}) { // far beyond them
    SCOPED_TRACE(testing::Message() << "--chapter " << c.chapter << " --line " << c.line.value_or(0));
    player::Form1& jumped = h.Make<player::Form1>();
    player::PrepareJumpIn(jumped, c.chapter, c.line);
    h.Start(jumped);
    if (c.box) {
      ASSERT_TRUE(h.RunUntil([&] { return h.MsgBox() != nullptr; }, 2000, "the message box"));
      h.AnswerMsgBox();
    }
    const backend::Millis after_ok = h.Now();
    EXPECT_TRUE(h.RunUntil([&] { return h.finished(); }, 2000, "the end of the program"));
    EXPECT_LE(h.Now() - after_ok, 2000);
    EXPECT_TRUE(jumped.jump_in_failed());
    test_support::ResetToFreshProcess();
    io::SetAppFolder(app_);
    setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
  }
}

// With a line, the run leaves the settings folder as it found it, even a
// file that does not parse; the volume keys step from what they last set.
class JumpInStoreTest : public JumpInTest {
protected:
  void JumpWith(const std::string& stored, const std::vector<int>& volumes_expected) {
    const fs::path folder = fs::path(io::SettingsFilePath(Module1::kAppName)).parent_path();
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "settings.ini", std::ios::binary) << stored;
    player::HoldWritesForJumpIn(10); // as the program does, before the player is made
    player::Form1& jumped = h.Make<player::Form1>();
    player_ = &jumped;
    opener_ = &h.Make<forms::Window>("Form0");
    h.Start(*opener_);
    OnProgram([&] {
      player::PrepareJumpIn(jumped, 3, 10);
      jumped.ShowModal(opener_);
    });
    ASSERT_TRUE(RunUntilWaiting());
    std::vector<int> volumes;
    for (std::size_t i = 0; i < volumes_expected.size(); ++i) {
      h.Press(forms::key::Plus);
      volumes.push_back(Module1::ReadPreferences().volume);
    }
    EXPECT_EQ(volumes, volumes_expected);
    h.Click(jumped.main);
    h.Click(settings_dialog->Command1); // its OK saves the options
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"settings.ini"}) << "nothing created or renamed";
    EXPECT_EQ(StoreFile(), stored);
  }
};

TEST_F(JumpInStoreTest, AFileThatDoesNotParseStaysWhereItIs) { JumpWith("[setting\nChapter_no=3\n", {100, 100}); }

TEST_F(JumpInStoreTest, TheVolumeKeysStepFromTheirLastStep) { JumpWith("[preferences]\nVolume=50\n", {60, 70, 80}); }

} // namespace
} // namespace player_test
