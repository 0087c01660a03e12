// Saving a screenshot never writes outside its folder and never leaves a
// broken file: every name in use fails with a reason and writes nothing; a
// dangling link at a name is passed over, its target never made; a write
// that fails (the file-size limit) leaves no file and the process alive.
#include "platform/media/screenshot_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace media {
namespace {

namespace fs = std::filesystem;

// Puts a variable back as it was when the test ends.
struct EnvKept {
  explicit EnvKept(const char* name)
      : name(name), had(std::getenv(name) != nullptr), value(had ? std::getenv(name) : "") {}
  ~EnvKept() {
    if (had) setenv(name, value.c_str(), 1);
    else unsetenv(name);
  }
  const char* name;
  bool had;
  std::string value;
};

std::string NameAt(std::time_t when, int attempt) {
  std::tm local{};
  localtime_r(&when, &local);
  char name[64];
  std::strftime(name, sizeof name, "%Y-%m-%d_%H-%M-%S", &local);
  return std::string(name) + (attempt > 1 ? "-" + std::to_string(attempt) : "") + ".png";
}

TEST(ScreenshotFile, EveryNameOfTheSecondTakenFailsAndWritesNothing) {
  const fs::path home = fs::path(LN_TEST_BINARY_DIR) / "screenshot_home";
  fs::remove_all(home);
  const fs::path folder = home / "Pictures" / kScreenshotFolder;
  fs::create_directories(folder);
  const EnvKept kept_home("HOME"), kept_config("XDG_CONFIG_HOME");
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  // This second and the next few, so that the clock moving on finds no free name.
  const std::time_t now = std::time(nullptr);
  for (std::time_t t = now; t < now + 5; ++t)
    for (int attempt = 1; attempt <= 99; ++attempt) std::ofstream(folder / NameAt(t, attempt)) << "taken";
  const std::vector<std::uint32_t> pixels(4, 0xFF336699);
  const SavedScreenshot saved = SaveScreenshot(pixels, 2, 2);
  EXPECT_FALSE(saved.ok);
  EXPECT_NE(saved.reason.find("taken"), std::string::npos) << saved.reason;
  EXPECT_TRUE(fs::is_directory(folder));
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(folder)) {
    ++files;
    std::ifstream in(e.path());
    std::string text;
    in >> text;
    EXPECT_EQ(text, "taken") << e.path();
  }
  EXPECT_EQ(files, 5u * 99u);
  fs::remove_all(home);
}

class ScreenshotFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    fs::remove_all(home_);
    fs::create_directories(folder_);
    setenv("HOME", home_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(home_); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  const EnvKept kept_home_{"HOME"}, kept_config_{"XDG_CONFIG_HOME"};
  const fs::path home_ = fs::path(LN_TEST_BINARY_DIR) / "screenshot_file" /
                         ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const fs::path folder_ = home_ / "Pictures" / kScreenshotFolder;
  const std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(4, 0xFF336699);
};

TEST_F(ScreenshotFileTest, ADanglingLinkAtANameIsPassedOverNotFollowed) {
  const fs::path outside = home_ / "outside.png";
  // This second and the next: the clock may move on while the test runs.
  const std::time_t now = std::time(nullptr);
  for (std::time_t t = now; t < now + 3; ++t) fs::create_symlink(outside, folder_ / NameAt(t, 1));
  const SavedScreenshot saved = SaveScreenshot(pixels_, 2, 2);
  ASSERT_TRUE(saved.ok) << saved.reason;
  EXPECT_FALSE(fs::exists(fs::symlink_status(outside))) << "the link's target was made";
  EXPECT_EQ(fs::path(saved.path).parent_path(), folder_);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(saved.path))) << saved.path;
  EXPECT_EQ(fs::path(saved.path).filename().string().find("-2.png") != std::string::npos, true) << saved.path;
  EXPECT_EQ(Names().size(), 4u) << "three links and the picture, nothing else";
}

// A picture is for sharing: its permissions are what the umask gives any
// new file, not a temporary file's private ones.
TEST_F(ScreenshotFileTest, APictureIsAsReadableAsTheUmaskAllows) {
  const struct { mode_t umask, mode; } cases[] = {{022, 0644}, {077, 0600}, {002, 0664}};
  for (const auto& c : cases) {
    const mode_t before = umask(c.umask);
    const SavedScreenshot saved = SaveScreenshot(pixels_, 2, 2);
    umask(before);
    ASSERT_TRUE(saved.ok) << saved.reason;
    EXPECT_EQ(fs::status(saved.path).permissions(), fs::perms(c.mode)) << "umask " << std::oct << c.umask;
  }
}

// As under `ulimit -f 0`: SIGXFSZ would end the program; the save fails
// with the system's reason instead, and neither the picture nor a piece of
// it stays. In a child, whose limit ends with it.
TEST_F(ScreenshotFileTest, AWriteBeyondTheFileSizeLimitLeavesNoFileAndTheProcessAlive) {
  int answer[2];
  ASSERT_EQ(pipe(answer), 0);
  const pid_t child = fork();
  if (child == 0) {
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_FSIZE, &none) != 0) _exit(77);
    const SavedScreenshot saved = SaveScreenshot(pixels_, 2, 2);
    const std::string said = (saved.ok ? "saved" : saved.reason);
    (void)!write(answer[1], said.data(), said.size());
    _exit(0);
  }
  close(answer[1]);
  char buffer[256] = {};
  const ssize_t n = read(answer[0], buffer, sizeof buffer - 1);
  close(answer[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no file-size limit to set";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(std::string(buffer, std::size_t(std::max<ssize_t>(n, 0))), std::strerror(EFBIG));
  EXPECT_TRUE(Names().empty()) << Names().front();
}

} // namespace
} // namespace media
