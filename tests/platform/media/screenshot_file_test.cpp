// Saving a screenshot when every name it may take is in use: the save fails
// with a reason and writes nothing, not even over the folder.
#include "platform/media/screenshot_file.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace media
