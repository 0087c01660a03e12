// The save slots on disk: what is written reads back, a damaged slot is
// unusable with its reason while the others stay usable, and a save killed at
// any moment leaves the old save or the new one.
#include "saves/save_slots.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/io/user_data.h"
#include "platform/io/utf.h"
#include "state/module1.h"
#include "state/save_notice.h"
#include "tests/support/fresh_process.h"

namespace {

namespace fs = std::filesystem;

// Tests vary only the line and the first name. The chapter stays 2, so a read succeeds when the
// highest reached chapter passed to ReadSlot is 2 or more. The second name begins and ends with a
// blank, so trimming on the way to or from the file would show.
saves::SaveData Sample(int line, std::u16string name = u"アキラ") {
  saves::SaveData d;
  d.chapter = 2;
  d.line = line;
  d.name1 = std::move(name);
  d.name2 = u" 空白のある名前 ";
  d.replay = true;
  d.chapter_file = {1234, std::string(64, 'a')};
  d.first_line = u"「こんにちは、世界」";
  d.chapter_name = saves::ChapterName(2);
  d.saved_at = "2027/01/03 20:15";
  return d;
}

// The pixel count must stay width times height, here 6 x 4 = 24. The colour tells one save's
// picture from another's.
saves::Thumbnail Picture(std::uint32_t colour) {
  saves::Thumbnail t;
  t.width = 6;
  t.height = 4;
  t.pixels.assign(24, colour);
  return t;
}

// Binary mode keeps the bytes exact for comparison; a file that cannot be opened gives an empty
// string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class SaveSlotsTest : public ::testing::Test {
protected:
  void SetUp() override {
    test_support::ResetToFreshProcess();
    char pattern[] = "/tmp/save_slots_XXXXXX";
    // mkdtemp fills in the X's in place, so the pattern has to be a writable array and not a
    // literal pointer.
    root_ = mkdtemp(pattern);
    io::SetUserDataFolder(root_);
  }
  void TearDown() override {
    test_support::ResetToFreshProcess();
    // Removing the entries needs write and search rights on the folder, so the owner gets them
    // back first.
    fs::permissions(root_, fs::perms::owner_all);
    fs::remove_all(root_);
  }
  // Needs a save to have been made before: the iterator throws when the saves folder does not
  // exist.
  std::vector<std::string> Pictures() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(saves::SavesFolder()))
      if (e.path().extension() == ".png") out.push_back(e.path().filename().string());
    return out;
  }
  std::string root_;
};

TEST_F(SaveSlotsTest, ReadsBackWhatWasWrittenWithOnePicturePerSlot) {
  ASSERT_TRUE(saves::WriteSlot(5, Sample(10), Picture(0xFF0000)).ok);
  ASSERT_TRUE(saves::WriteSlot(5, Sample(12), Picture(0x00FF00)).ok);
  ASSERT_TRUE(saves::WriteSlot(saves::kAutoSlot, Sample(3), {}).ok);
  EXPECT_EQ(saves::SlotFile(5), root_ + "/lm_nocturne/saves/slot05.ini");

  const saves::SlotInfo five = saves::ReadSlot(5, 2);
  ASSERT_TRUE(five.usable()) << io::Utf16ToUtf8(five.reason);
  saves::SaveData expected = Sample(12);
  expected.thumbnail = five.data.thumbnail;
  EXPECT_EQ(five.data.line, 12);
  EXPECT_EQ(five.data.name1, expected.name1);
  EXPECT_EQ(five.data.name2, expected.name2) << "blanks kept";
  EXPECT_EQ(five.data.first_line, expected.first_line);
  EXPECT_EQ(five.data.chapter_file, expected.chapter_file);
  EXPECT_TRUE(five.data.replay);
  EXPECT_TRUE(fs::exists(five.thumbnail));
  EXPECT_EQ(Pictures().size(), 1u) << "the first save's picture went with it";
  EXPECT_TRUE(saves::ReadSlot(saves::kAutoSlot, 2).thumbnail.empty());

  // A slot never written is kEmpty, unlike a file of zero bytes, which the next test expects to be
  // kUnusable.
  EXPECT_EQ(saves::ReadSlot(6, 2).state, saves::SlotInfo::State::kEmpty);
  EXPECT_TRUE(saves::HasAutoSave(2));
  EXPECT_FALSE(saves::HasAutoSave(1)) << "from a chapter not reached";
}

TEST_F(SaveSlotsTest, ADamagedSlotIsUnusableWithItsReasonAndTheOthersAreNot) {
  ASSERT_TRUE(saves::WriteSlot(1, Sample(10), Picture(1)).ok);
  const std::string good = Slurp(saves::SlotFile(1));
  struct Case {
    const char* what;
    std::string bytes;
    const char16_t* reason;
  };
  std::string other_version = good;
  // The replacement has the same length, so the version digit is the only difference. If the key
  // were missing, replace would throw on npos instead of leaving a good file to be tested.
  other_version.replace(other_version.find("Format=1"), 8, "Format=7");
  std::string far_chapter = good;
  far_chapter.replace(far_chapter.find("Chapter=2"), 9, "Chapter=9");
  // The garbage bytes are given with their length because the zero byte inside would otherwise end
  // the string early.
  const Case cases[] = {
      {"empty", "", u"空"},
      {"cut short", good.substr(0, good.size() / 2), u"壊れて"},
      {"garbage", std::string("\x89PNG\0\xff\xfe[[[", 11), u"壊れて"},
      {"another version", other_version, u"形式"},
      {"a chapter out of range", far_chapter, u"範囲"},
  };
  // Slot 1 keeps the good save, the five cases take slots 2 to 6, and the folder check after the
  // loop gets the unused slot 7.
  int slot = 2;
  for (const Case& c : cases) {
    ASSERT_TRUE(saves::WriteSlot(slot, Sample(10), {}).ok);
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before ReadSlot opens it.
    std::ofstream(saves::SlotFile(slot), std::ios::binary | std::ios::trunc) << c.bytes;
    const saves::SlotInfo info = saves::ReadSlot(slot, 5);
    EXPECT_EQ(info.state, saves::SlotInfo::State::kUnusable) << c.what;
    EXPECT_NE(info.reason.find(c.reason), std::u16string::npos) << c.what << ": " << io::Utf16ToUtf8(info.reason);
    ++slot;
  }
  fs::create_directory(saves::SlotFile(slot));
  EXPECT_EQ(saves::ReadSlot(slot, 5).state, saves::SlotInfo::State::kUnusable) << "a folder in its place";
  // The same file is refused or accepted by the second argument alone: chapter 2 is beyond 1 but
  // within 2.
  EXPECT_EQ(saves::ReadSlot(1, 1).state, saves::SlotInfo::State::kUnusable) << "chapter 2 not reached";
  EXPECT_NE(saves::ReadSlot(1, 1).reason.find(u"まだ"), std::u16string::npos);
  EXPECT_TRUE(saves::ReadSlot(1, 2).usable()) << "the other slots are unharmed";
  EXPECT_EQ(Slurp(saves::SlotFile(1)), good);
}

TEST_F(SaveSlotsTest, AnUnwritableFolderFailsWithTheSettingsNoticeAndKeepsTheOldSave) {
  ASSERT_TRUE(saves::WriteSlot(1, Sample(10), Picture(1)).ok);
  std::vector<std::u16string> told;
  Module1::SetSaveFailureNotice([&](const std::u16string& text) { told.push_back(text); });
  // A file where the folder should be: no folder, whoever runs the test.
  const std::string blocked = root_ + "/blocked";
  std::ofstream(blocked) << "x";
  io::SetUserDataFolder(blocked);
  const io::SaveResult r = saves::WriteSlot(1, Sample(11), Picture(1));
  EXPECT_FALSE(r.ok);
  // The system reports ENOTDIR when a path runs through a regular file.
  EXPECT_EQ(r.error, ENOTDIR);
  Module1::TellSaveResult(r);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], Module1::SaveFailureText(r));
  io::SetUserDataFolder(root_);
  EXPECT_EQ(saves::ReadSlot(1, 5).data.line, 10);
}

// A child saves the slot over and over, each save a different line and
// length; it is killed at random moments. Every time, the slot reads as one
// whole save, with its own picture.
TEST_F(SaveSlotsTest, AKillAtAnyMomentLeavesTheOldSaveOrTheNew) {
  ASSERT_TRUE(saves::WriteSlot(1, Sample(1), Picture(1)).ok);
  // The fixed seed repeats the same delays on each run, though where a kill lands still depends on
  // scheduling.
  std::mt19937 random(22);
  int changed = 0;
  int last_line = 1;
  for (int round = 0; round < 40; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The loop has no exit, so the child never returns into the test framework or reaches
      // TearDown, which would delete the folder the parent is using.
      for (int i = 0;; ++i) {
        // Lines run from 100 to 149 and the name is as many characters long, so a file mixing two
        // saves would disagree with itself.
        const int line = 100 + (i % 50);
        saves::WriteSlot(1, Sample(line, std::u16string(std::size_t(line), u'名')), Picture(std::uint32_t(line)));
      }
    }
    usleep(useconds_t(std::uniform_int_distribution<int>(500, 40000)(random)));
    kill(child, SIGKILL);
    int status = 0;
    // Waiting until the child is gone ensures that nothing writes to the slot while it is read.
    waitpid(child, &status, 0);
    const saves::SlotInfo info = saves::ReadSlot(1, 5);
    ASSERT_TRUE(info.usable()) << "kill " << round << ": " << io::Utf16ToUtf8(info.reason);
    ASSERT_EQ(info.data.name1.size(), std::size_t(info.data.line == 1 ? 3 : info.data.line)) << "kill " << round;
    ASSERT_TRUE(fs::exists(info.thumbnail)) << "kill " << round << ": the picture of the save that stands";
    // Counts the rounds that ended on another line than the round before; two rounds stopping at
    // the same line add nothing.
    changed += info.data.line != last_line;
    last_line = info.data.line;
  }
  // Without this, kills that all came before the first save would pass every check above on the
  // old save alone.
  EXPECT_GT(changed, 5) << "the kills landed while saves were being made";
}

} // namespace
