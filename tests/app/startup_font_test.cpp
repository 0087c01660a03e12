// A Japanese face that fontconfig lists but whose file no longer loads (an
// empty file put over it after the cache was built) is passed over for the
// next face that covers Japanese. A program of its own: fontconfig reads its
// configuration once.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/startup_check.h"
#include "platform/gdi/font.h"
#include "platform/io/paths.h"

namespace {

namespace fs = std::filesystem;

const fs::path kProportional = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";
const fs::path kFixed = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

TEST(StartupFont, AFaceThatCannotLoadGivesWayToTheNext) {
  if (!fs::exists(kProportional) || !fs::exists(kFixed)) GTEST_SKIP() << "needs fonts-ipafont-gothic";
  char pattern[] = "/tmp/startup_font_XXXXXX";
  const fs::path root = mkdtemp(pattern);
  fs::create_directories(root / "broken");
  fs::create_directories(root / "good");
  const fs::path broken = root / "broken" / "ipagp.ttf", good = root / "good" / "ipag.ttf";
  fs::copy_file(kProportional, broken);
  fs::create_symlink(kFixed, good);
  std::ofstream(root / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" << (root / "broken").string()
                                     << "</dir>\n  <dir>" << (root / "good").string() << "</dir>\n  <cachedir>"
                                     << (root / "cache").string() << "</cachedir>\n</fontconfig>\n";
  setenv("FONTCONFIG_FILE", (root / "fonts.conf").c_str(), 1);

  // A first run caches both faces, and takes the proportional one.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(gdi::JapaneseFaceFile() == broken.string() ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the proportional face comes first";

  // Emptied in place: its folder, and so fontconfig's cache of it, look unchanged.
  std::ofstream(broken, std::ios::trunc).close();
  ASSERT_EQ(fs::file_size(broken), 0u);

  io::SetAppFolder(LN_APP_DIR);
  EXPECT_TRUE(app::StartupProblems().empty());
  EXPECT_EQ(gdi::JapaneseFaceFile(), good.string());
  // The captions' face draws with the face that loads.
  const auto caption = gdi::SizedFaceFor(gdi::FontSpec{"ＭＳ Ｐゴシック", 12, gdi::FW_NORMAL});
  EXPECT_GT(caption->GlyphFor(U'あ').width, 0);

  io::SetAppFolder("");
  fs::remove_all(root);
}

} // namespace
