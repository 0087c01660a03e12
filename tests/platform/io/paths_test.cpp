/*
 * Resolves data file names written in the Windows manner against a real folder tree and checks
 * which path comes back. The fixture builds a small tree with mixed-case names; the tests then ask
 * for spellings that match exactly, match only by case, match nothing, or would lead out of the
 * folder. The last test covers the application folder, a process-wide setting that it puts back to
 * its default when done.
 */
#include "platform/io/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace io {
namespace {

namespace fs = std::filesystem;

class PathsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // One folder a test: CTest runs the tests of this file in parallel.
    app_ =
        (fs::path(LN_TEST_BINARY_DIR) / "paths_app" / ::testing::UnitTest::GetInstance()->current_test_info()->name())
            .string();
    // There is no TearDown, so a tree left by an earlier run is cleared here; extra spellings of a
    // name from then would change which one a lookup finds.
    fs::remove_all(app_);
    fs::create_directories(app_ + "/dat");
    fs::create_directories(app_ + "/IMG/Sub");
    fs::create_directories(app_ + "/snd");
    std::ofstream(app_ + "/dat/s00") << "x";
    std::ofstream(app_ + "/IMG/Back01") << "x";
    std::ofstream(app_ + "/IMG/Sub/ED05") << "x";
    std::ofstream(app_ + "/snd/Bell.WAV") << "x";
  }
  std::string app_;
};

TEST_F(PathsTest, BackslashesAndCaseInsensitiveLookupPerComponent) {
  struct Case {
    const char* relative;
    // Relative to the application folder, with the case found on disk. Path parts that do not
    // exist keep the case they were asked for.
    std::string resolved;
  };
  const Case cases[] = {
      {"\\dat\\s00", "/dat/s00"},
      {"dat/s00", "/dat/s00"},
      {"/dat\\s00", "/dat/s00"},
      {"\\img\\back01", "/IMG/Back01"},
      {"\\img\\sub\\ed05", "/IMG/Sub/ED05"},
      {"\\SND\\bell.wav", "/snd/Bell.WAV"},
      {"\\.\\dat\\s00", "/dat/s00"},
      // Trailing blanks and dots, which a Windows file system drops.
      {"\\snd\\bell.wav ", "/snd/Bell.WAV"},
      {"\\SND. \\Bell.wav.", "/snd/Bell.WAV"},
      {"\\img\\back01 . ", "/IMG/Back01"},
      {"\\img\\...", "/IMG/..."}, // dots alone are no name to trim: not the parent
      // Missing under every spelling: kept as given, so the open fails naming it.
      {"\\img\\back99", "/IMG/back99"},
      {"\\nothing\\Here", "/nothing/Here"},
      {"\\img\\", "/IMG"}, // a trailing separator names the folder
      {"", ""},
  };
  for (const Case& c : cases) {
    const auto got = ResolveDataPath(app_, c.relative);
    ASSERT_TRUE(got) << c.relative;
    EXPECT_EQ(*got, app_ + c.resolved) << c.relative;
  }
}

TEST_F(PathsTest, ExactNameWinsThenTheFirstInByteOrder) {
  // With the file from SetUp there are now three spellings. The second lookup equals none of them,
  // and upper case sorts before lower case in byte order, so BELL.wav comes ahead of Bell.WAV and
  // bell.wav.
  std::ofstream(app_ + "/snd/bell.wav") << "y";
  std::ofstream(app_ + "/snd/BELL.wav") << "z";
  EXPECT_EQ(*ResolveDataPath(app_, "\\snd\\bell.wav"), app_ + "/snd/bell.wav");
  EXPECT_EQ(*ResolveDataPath(app_, "\\snd\\bell.Wav"), app_ + "/snd/BELL.wav");
}

TEST_F(PathsTest, NamesThatWouldLeaveTheFolderAreRefused) {
  // A parent step is refused even where the result would stay inside, as in dat/../s00. The last
  // name is built with its length, 13, because a plain literal would end at the embedded zero and
  // look like an ordinary file.
  const std::string refused[] = {
      "\\..\\etc\\passwd",
      "\\dat\\..\\..\\x",
      "..",
      "dat/../s00",
      "\\\\server\\share",
      "//etc/passwd",
      "\\snd\\/etc/passwd",
      "C:\\Windows\\x.wav",
      "\\snd\\C:\\x",
      std::string("\\dat\\s00\0.wav", 13),
  };
  for (const std::string& name : refused) {
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ResolveDataPath(app_, name)) << name;
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("refused"), std::string::npos) << name;
    // Exactly one line per refusal, so a bad name is reported but does not flood the log.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  // Dots inside a name are no parent folder.
  EXPECT_TRUE(ResolveDataPath(app_, "\\snd\\..bell.wav"));
}

TEST(AppFolder, IsTheExecutablesFolderUnlessOverridden) {
  // readlink does not terminate what it writes; the zeroed buffer and the size of one less
  // guarantee an end.
  char exe[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  EXPECT_EQ(AppFolder(), fs::path(exe).parent_path().string());
  SetAppFolder("/some/where/");
  EXPECT_EQ(AppFolder(), "/some/where");
  EXPECT_EQ(*ResolveAppPath("\\dat\\s01"), "/some/where/dat/s01");
  // An empty folder cancels the override, which also keeps it from leaking into later tests of the
  // same process.
  SetAppFolder("");
  EXPECT_EQ(AppFolder(), fs::path(exe).parent_path().string());
}

} // namespace
} // namespace io
