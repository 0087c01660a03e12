// A save that fails is told to the reader once, in a message box in the
// program's own words naming the file and the reason; the old file stays and
// the game goes on.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/startup_check.h"
#include "platform/io/settings.h"
#include "platform/io/utf.h"
#include "state/module1.h"
#include "state/preferences.h"
#include "state/save_notice.h"
#include "tests/support/fresh_process.h"
#include "tests/support/lock_holder.h"
#include "tests/support/ui_harness.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class SaveFailureTest : public ::testing::Test {
protected:
  void SetUp() override {
    test_support::ResetToFreshProcess();
    char pattern[] = "/tmp/save_failure_XXXXXX";
    root_ = mkdtemp(pattern);
    setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
    Module1::ResetGameState();
  }
  void TearDown() override {
    test_support::ResetToFreshProcess();
    fs::remove_all(root_);
  }
  // Saves on the program's thread; the box, if any, is then open.
  void Save(const std::function<void()>& save) { h.Call(save); }

  std::string root_;
  test_support::UiHarness h;
};

TEST_F(SaveFailureTest, TheReaderIsToldOnceAndTheOldFileStays) {
  const fs::path folder = fs::path(root_) / "lm_nocturne";
  std::ofstream(folder) << "a file where the folder should be";
  h.Start(h.Make<forms::Window>("Form0"));
  app::InstallSaveFailureBox();
  ::testing::internal::CaptureStderr();

  Save([] { Module1::SaveSettings(); }); // six writes, one box
  forms::MessageBoxWindow* box = h.MsgBox();
  ASSERT_NE(box, nullptr);
  const std::u16string text = box->text();
  EXPECT_NE(text.find(u"保存できませんでした"), std::u16string::npos);
  EXPECT_NE(text.find(io::Utf8ToUtf16((folder / "settings.ini").string())), std::u16string::npos);
  EXPECT_NE(text.find(u"フォルダがあるべき所にファイルがあります"), std::u16string::npos);
  EXPECT_EQ(box->title(), u"ルミナ ノクターン");
  h.AnswerMsgBox();
  EXPECT_EQ(h.MsgBox(), nullptr);

  // The same failure again, by other writers: not told twice.
  Save([] {
    Module1::WriteChapterNo(1);
    Module1::SaveHeroName(1, u"アキ");
    Module1::SaveSettings();
  });
  EXPECT_EQ(h.MsgBox(), nullptr);
  EXPECT_EQ(ReadBytes(folder), "a file where the folder should be");
  EXPECT_EQ(Module1::chara_nm, u"アキ") << "the game goes on with what it has";

  // Another reason is told again: a folder where the file should be.
  fs::remove(folder);
  fs::create_directories(folder / "settings.ini");
  Save([] { Module1::SaveSettings(); });
  ASSERT_NE(h.MsgBox(), nullptr);
  EXPECT_NE(h.MsgBox()->text().find(u"ファイルがあるべき所にフォルダがあります"), std::u16string::npos);
  h.AnswerMsgBox();
  EXPECT_TRUE(fs::is_directory(folder / "settings.ini"));

  // Once a save succeeds, a later failure is news again.
  fs::remove_all(folder);
  Save([] { Module1::SaveSettings(); });
  EXPECT_EQ(h.MsgBox(), nullptr);
  EXPECT_EQ(io::GetSetting("lm_nocturne", "setting", "Chara_nm", u""), u"アキ");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("settings.ini"), std::string::npos) << err;
}

// Another process holding the settings lock (`flock settings.ini.lock sleep
// 20`): a save costs at most the bound on the program's clock, however many
// keys it writes, the reader is told why, and the game goes on.
TEST_F(SaveFailureTest, ALockHeldElsewhereCostsAtMostTheBoundAndIsTold) {
  Module1::SaveSettings();
  const fs::path lock = fs::path(root_) / "lm_nocturne" / "settings.ini.lock";
  test_support::LockHolder held(lock.string());
  ASSERT_TRUE(held.held());

  h.Start(h.Make<forms::Window>("Form0"));
  app::InstallSaveFailureBox();
  ::testing::internal::CaptureStderr();
  const backend::Millis before = h.Now();
  Save([] {
    Module1::WriteVolume(60); // the + key
    Module1::WriteChapterNo(1);
    Module1::SaveSettings();
  });
  const backend::Millis took = h.Now() - before;
  ::testing::internal::GetCapturedStderr();
  EXPECT_GE(took, io::kLockWaitMs);
  EXPECT_LE(took, io::kLockWaitMs + 100);
  forms::MessageBoxWindow* box = h.MsgBox();
  ASSERT_NE(box, nullptr);
  EXPECT_NE(box->text().find(u"別のプログラムが設定ファイルを使っています"), std::u16string::npos);
  h.AnswerMsgBox();

  held.Release();
  Save([] { Module1::WriteChapterNo(2); });
  EXPECT_EQ(Module1::ReadChapterNo(), 2);
  EXPECT_EQ(h.MsgBox(), nullptr);
}

} // namespace
