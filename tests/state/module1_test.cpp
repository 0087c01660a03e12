/*
 * Checks the global game state of Module1 against the settings file behind it: what a reset, a
 * load and a save change, which keys they leave alone, and how odd stored text is read. The
 * fixture points the store at a new temporary folder, and tests reach it either through Module1's
 * own functions or through raw key access, so a writer is checked without its matching reader. The
 * state is global, so a test sets it to telling values before the call it examines. The last test
 * compares the raw text of the file.
 */
#include "state/module1.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/io/settings.h"
#include "state/preferences.h"
#include "tests/support/fresh_process.h"

namespace {

namespace fs = std::filesystem;
using namespace Module1;

// Each test gets its own empty settings store.
class Module1Test : public ::testing::Test {
protected:
  void SetUp() override {
    test_support::ResetToFreshProcess();
    // mkdtemp fills in the X's in place, so the pattern has to be a writable array, not a pointer
    // to a literal.
    char pattern[] = "/tmp/module1_test_XXXXXX";
    dir_ = mkdtemp(pattern);
    // Has to be set before the test's first settings access, which is then meant to land in this
    // folder.
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    test_support::ResetToFreshProcess();
    fs::remove_all(dir_);
  }

  static void Store(std::string_view key, std::u16string_view value) {
    io::SaveSetting(kAppName, kSection, key, value);
  }
  // The fallback text tells a key that was never written from one stored as an empty string.
  static std::u16string Stored(std::string_view key) { return io::GetSetting(kAppName, kSection, key, u"<missing>"); }
  // Gives an empty string when the file does not exist.
  std::string FileText() const {
    std::ifstream in(io::SettingsFilePath(kAppName));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string dir_;
};

void ExpectOptions(int speed, int type, int timer, int sound) {
  EXPECT_EQ(message_speed, speed);
  EXPECT_EQ(message_type, type);
  EXPECT_EQ(message_timer, timer);
  EXPECT_EQ(sound_use, sound);
}

TEST_F(Module1Test, ResetGivesNewGameValuesAndWritesNothing) {
  chapter_no = 4;
  replay_mode = 1;
  message_speed = 3;
  ResetGameState();
  EXPECT_EQ(replay_mode, 0);
  EXPECT_EQ(chapter_no, 0);
  EXPECT_EQ(chara_nm, u"セラン");
  EXPECT_EQ(chara_nm2, u"ミロウ");
  ExpectOptions(1, 0, 3, 1);
  EXPECT_FALSE(fs::exists(io::SettingsFilePath(kAppName)));
}

TEST_F(Module1Test, EmptyStoreReadsDefaultsAndLeavesChapterAndReplayAlone) {
  // 3 and 1 differ from the reset values of 0, so a load that touched either would show.
  chapter_no = 3;
  replay_mode = 1;
  chara_nm = u"x";
  message_speed = 0;
  LoadSettings();
  EXPECT_EQ(chara_nm, u"セラン");
  EXPECT_EQ(chara_nm2, u"ミロウ");
  ExpectOptions(1, 0, 3, 1);
  EXPECT_EQ(chapter_no, 3);
  EXPECT_EQ(replay_mode, 1);
  EXPECT_EQ(ReadChapterNo(), 0);
}

TEST_F(Module1Test, SaveWritesPlainDecimalAndNamesExactlyButNeverChapter) {
  chara_nm = u" 空白 ";
  chara_nm2 = u"a,＠";
  message_speed = 3;
  message_type = 1;
  message_timer = 10;
  sound_use = 0;
  SaveSettings();
  EXPECT_EQ(Stored(kKeyCharaNm), u" 空白 ");
  EXPECT_EQ(Stored(kKeyCharaNm2), u"a,＠");
  EXPECT_EQ(Stored(kKeyMessageSpeed), u"3");
  EXPECT_EQ(Stored(kKeyMessageType), u"1");
  EXPECT_EQ(Stored(kKeyMessageTimer), u"10");
  EXPECT_EQ(Stored(kKeySoundUse), u"0");
  EXPECT_EQ(Stored(kKeyChapterNo), u"<missing>");
  const std::string file = FileText();
  // The closing newline pins the whole value: 100 would not match.
  EXPECT_NE(file.find("Message_timer=10\n"), std::string::npos) << file;
  EXPECT_NE(file.find("[setting]"), std::string::npos) << file;

  // Puts the defaults back in memory, so the values checked below can only come from the file.
  ResetGameState();
  LoadSettings();
  EXPECT_EQ(chara_nm, u" 空白 ");
  EXPECT_EQ(chara_nm2, u"a,＠");
  ExpectOptions(3, 1, 10, 0);
}

TEST_F(Module1Test, ChapterIsWrittenAsPlainDecimalAndReadBack) {
  EXPECT_EQ(ReadChapterNoText(), u"0");
  WriteChapterNo(4);
  EXPECT_EQ(Stored(kKeyChapterNo), u"4");
  EXPECT_EQ(ReadChapterNo(), 4);
  // The text reader hands back the stored characters, spaces included; the numeric reader is the
  // one that interprets them.
  Store(kKeyChapterNo, u" 2.5 ");
  EXPECT_EQ(ReadChapterNoText(), u" 2.5 ");
}

TEST_F(Module1Test, AHeroNameIsSetAndStoredAloneExactlyAsGiven) {
  chara_nm = u"a";
  chara_nm2 = u"b";
  SaveHeroName(2, u" ＊名 ");
  EXPECT_EQ(chara_nm, u"a");
  EXPECT_EQ(chara_nm2, u" ＊名 ");
  EXPECT_EQ(Stored(kKeyCharaNm2), u" ＊名 ");
  EXPECT_EQ(Stored(kKeyCharaNm), u"<missing>");
  EXPECT_EQ(Stored(kKeyMessageSpeed), u"<missing>");
  SaveHeroName(1, u"c");
  EXPECT_EQ(chara_nm, u"c");
  EXPECT_EQ(Stored(kKeyCharaNm), u"c");
}

// Values the program never writes itself: clamped into range, or the key's
// default when they are no number at all.
struct StoredCase {
  std::string_view key;
  std::u16string_view text;
  int expected;
};

// The chapter is read straight from the store because LoadSettings leaves chapter_no alone. A key
// not named here is answered with sound_use.
int ReadBack(std::string_view key) {
  if (key == kKeyChapterNo) return ReadChapterNo();
  LoadSettings();
  if (key == kKeyMessageSpeed) return message_speed;
  if (key == kKeyMessageType) return message_type;
  if (key == kKeyMessageTimer) return message_timer;
  return sound_use;
}

TEST_F(Module1Test, StoredValuesAreClampedOrFallBackToTheDefault) {
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. A message type of 2 gives 0, not
  // the nearer bound 1, while a timer of 11 gives 10.
  const StoredCase cases[] = {
      {kKeyChapterNo, u"6", 5},       {kKeyChapterNo, u"-1", 0},   {kKeyChapterNo, u"99999", 5},
      {kKeyChapterNo, u"-99999", 0},  {kKeyChapterNo, u"two", 0},  {kKeyChapterNo, u"", 0},
      {kKeyChapterNo, u" 3 ", 3},     {kKeyMessageTimer, u"0", 1}, {kKeyMessageTimer, u"11", 10},
      {kKeyMessageTimer, u"10", 10},  {kKeyMessageTimer, u"x", 3}, {kKeyMessageTimer, u"2.5", 2},
      {kKeyMessageTimer, u"3.5", 4},  {kKeyMessageSpeed, u"4", 3}, {kKeyMessageSpeed, u"-2", 0},
      {kKeyMessageSpeed, u"fast", 1}, {kKeyMessageType, u"2", 0},  {kKeyMessageType, u"-1", 0},
      {kKeyMessageType, u"1", 1},     {kKeySoundUse, u"7", 1},     {kKeySoundUse, u"0", 0},
      {kKeySoundUse, u"off", 1},
  };
  for (const StoredCase& c : cases) {
    Store(c.key, c.text);
    EXPECT_EQ(ReadBack(c.key), c.expected)
        << c.key << " stored as \"" << std::string(c.text.begin(), c.text.end()) << "\"";
  }
}

// The search covers slots 0 to sprite_last; with no match the answer is sprite_last + 1. So -1
// gives slot 0 even though 12 is still stored there, and 20 with no match gives 21.
TEST(SpriteList, FindSpriteSlotTakesTheFirstMatchOrTheSpareHolder) {
  sprite_ids = {};
  sprite_ids[0] = 12;
  sprite_ids[1] = 45;
  sprite_ids[2] = 12;
  sprite_ids[3] = 99; // beyond sprite_last: no longer searched
  sprite_last = 2;
  EXPECT_EQ(FindSpriteSlot(12), 0);
  EXPECT_EQ(FindSpriteSlot(45), 1);
  EXPECT_EQ(FindSpriteSlot(99), 3);
  sprite_last = -1;
  EXPECT_EQ(FindSpriteSlot(12), 0);
  sprite_last = 20;
  sprite_ids.fill(1);
  EXPECT_EQ(FindSpriteSlot(2), 21);
}

} // namespace

// The writes of a new game played through chapter 1: a hero's name, the
// settings dialog's OK after the prologue, the two chapter ends. With
// preference writes before, between and after them, [setting] keeps the
// exact bytes it has without them.
TEST_F(Module1Test, PreferenceWritesLeaveTheSettingGroupByteForByte) {
  const auto play = [&](const std::function<void(int)>& between) {
    // Each run starts without a file, so the order of its groups depends only on that run's
    // writes.
    fs::remove_all(io::SettingsFilePath(kAppName));
    // SaveSettings writes the globals, so values left by the run before would otherwise reach the
    // file.
    ResetGameState();
    between(0);
    SaveHeroName(1, u"リク");
    between(1);
    SaveSettings(); // the settings dialog's OK at the end of the prologue
    between(2);
    WriteChapterNo(1);
    SaveSettings();
    between(3);
    WriteChapterNo(2);
    SaveSettings();
    between(4);
    // The group's lines, without the blank line that parts it from the next.
    const std::string text = FileText();
    // Groups are parted by one blank line at most, however often they are rewritten.
    EXPECT_EQ(text.find("\n\n\n"), std::string::npos) << text;
    const std::size_t start = text.find("[setting]");
    const std::size_t end = text.find("\n\n[", start);
    // end + 1 keeps the newline of the group's last line and drops the blank one, so the slice
    // matches a file where [setting] stands last.
    return text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
  };
  const std::string plain = play([](int) {});
  EXPECT_EQ(plain.find("\n\n"), std::string::npos) << plain;
  // [preferences] after [setting], then before it.
  int volume = 100;
  const std::string with_volume = play([&](int step) {
    // Skipping step 0 lets the hero's name create [setting] first. The volume then goes 90, 80,
    // 70, 60, a new value at each write.
    if (step > 0) WriteVolume(volume -= 10);
  });
  EXPECT_EQ(with_volume, plain) << FileText();
  const std::string with_all = play([&](int step) {
    // Step 0 writes before any setting does, which puts [preferences] first in the file.
    WriteVolume(50 + step);
    WriteFullscreen(step % 2 == 1);
    WriteSelfVoicing(step % 2 == 0);
  });
  EXPECT_EQ(with_all, plain) << FileText();
  // 50 + 4 from the last step: the preferences did reach this same file, so the equality above was
  // really put to the test.
  EXPECT_NE(FileText().find("Volume=54"), std::string::npos) << FileText();
}
