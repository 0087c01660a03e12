// What the program checks before the title menu: with no face covering
// Japanese and with artwork missing, each problem is one line naming what is
// missing. A program of its own: fontconfig reads its configuration once.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "app/startup_check.h"
#include "platform/io/paths.h"

namespace {

namespace fs = std::filesystem;

TEST(StartupCheck, NamesAMissingJapaneseFaceAndEachMissingPicture) {
  char pattern[] = "/tmp/startup_check_XXXXXX";
  const fs::path root = mkdtemp(pattern);
  // A configuration with Latin faces only.
  std::ofstream(root / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig>\n  "
                                        "<dir>/usr/share/fonts/truetype/dejavu</dir>\n  <cachedir>"
                                     << (root / "cache").string() << "</cachedir>\n</fontconfig>\n";
  setenv("FONTCONFIG_FILE", (root / "fonts.conf").c_str(), 1);
  fs::create_directories(root / "app" / "art");
  fs::create_directory(root / "app" / "art" / "title.png"); // a folder is no picture either
  io::SetAppFolder((root / "app").string());

  const std::vector<std::string> problems = app::StartupProblems();
  ASSERT_EQ(problems.size(), 17u) << "the face and the 16 pictures";
  EXPECT_NE(problems[0].find("日本語を表示できるフォントがありません"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("art/title.png"), std::string::npos) << problems[1];
  const std::string message = app::StartupMessage(problems);
  EXPECT_EQ(message.rfind("ゲームを始められません。", 0), 0u) << message;
  EXPECT_NE(message.find("huki.ico"), std::string::npos);

  io::SetAppFolder("");
  fs::remove_all(root);
}

} // namespace
