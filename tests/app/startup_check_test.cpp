// What the program checks before the title menu: with no face covering
// Japanese and with artwork missing, each problem is one line naming what is
// missing, in English first (ASCII, for a screen without Japanese faces) and
// then in Japanese. A program of its own: fontconfig reads its configuration
// once.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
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

  const std::vector<app::StartupProblem> problems = app::StartupProblems();
  ASSERT_EQ(problems.size(), 17u) << "the face and the 16 pictures";
  EXPECT_NE(problems[0].japanese.find("日本語を表示できるフォントがありません"), std::string::npos);
  EXPECT_NE(problems[1].japanese.find("art/title.png"), std::string::npos) << problems[1].japanese;

  // Everything up to the first byte beyond ASCII reads without a Japanese
  // face: it says what is wrong and which package to install.
  const std::string message = app::StartupMessage(problems);
  const std::size_t ascii =
      std::find_if(message.begin(), message.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) -
      message.begin();
  const std::string english = message.substr(0, ascii);
  EXPECT_EQ(english.rfind("Lumina Nocturne cannot start.", 0), 0u) << message;
  for (const char* named : {"install the package fonts-ipafont-gothic", "art/title.png", "art/huki.ico"})
    EXPECT_NE(english.find(named), std::string::npos) << named << " in:\n" << english;
  // The Japanese follows, whole.
  EXPECT_NE(message.find("ゲームを始められません。", ascii), std::string::npos) << message;
  EXPECT_NE(message.find("fonts-ipafont-gothic などを入れてください", ascii), std::string::npos);

  io::SetAppFolder("");
  fs::remove_all(root);
}

} // namespace
