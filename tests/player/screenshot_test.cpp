// Screenshots: where the file goes, that it holds the player's pixels at
// the window's scale, and the one report of a failure.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/diag/diagnostics.h"
#include "platform/io/read_file.h"
#include "platform/io/utf.h"
#include "platform/media/decoders.h"
#include "tests/player/comforts_fixture.h"

namespace player_test {
namespace {

class ScreenshotTest : public ComfortsFixture {
protected:
  void SetUp() override {
    ComfortsFixture::SetUp();
    if (const char* home = getenv("HOME")) old_home_ = home;
    home_ = root_ + "/home";
    fs::create_directories(home_);
    setenv("HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    setenv("HOME", old_home_.c_str(), 1);
    ComfortsFixture::TearDown();
  }
  std::vector<fs::path> Pngs(const fs::path& folder) {
    std::vector<fs::path> out;
    if (!fs::is_directory(folder)) return out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path());
    return out;
  }
  // Every pixel of the file against the window's client area, each
  // `scale` x `scale` block one window pixel; the first difference, if any.
  std::string CompareWithWindow(const fs::path& png, int scale) {
    // The notice that tells of the shot came after it.
    OnProgram([this] {
      comforts().notice.Hide();
      player_->RefreshNow();
    });
    const io::FileBytes file = io::ReadFile(png.string(), 64u << 20);
    const media::DecodedBitmap s = media::DecodePng(file.bytes, std::int64_t(1) << 26);
    if (!s.bitmap) return "cannot read " + png.string() + ": " + s.why;
    std::string out;
    if (s.width != 605 * scale || s.height != 521 * scale)
      out = "size " + std::to_string(s.width) + "x" + std::to_string(s.height);
    // What the screen shows, sharp text and all.
    for (int y = 0; out.empty() && y < s.height; ++y)
      for (int x = 0; out.empty() && x < s.width; ++x) {
        const std::uint32_t* row = media::ColourRow(s.bitmap, y);
        if (row[x] != h.backend().PresentedPixel(player_->native_id(), x, y))
          out = "pixel " + std::to_string(x) + "," + std::to_string(y);
      }
    gdi::DeleteObject(s.bitmap);
    return out;
  }
  void WriteUserDirs(const std::string& text) { std::ofstream(root_ + "/config/user-dirs.dirs") << text; }
  std::string old_home_, home_;
};

TEST_F(ScreenshotTest, SIntoThePicturesFolderOfUserDirsWithThePlayersPixels) {
  WriteUserDirs("# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  Module1::message_speed = 3;
  WritePicture("back01", 600, 400, [](int x, int y) { return RGB(x % 256, y % 256, 90); });
  WriteChapter(0, {u"3 1", u"8 1 A,■■■■"});
  StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  h.Press('S');
  const auto files = Pngs(home_ + "/Bilder/Lumina Nocturne");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].extension(), ".png");
  // Named by date and time: 2026-12-24_16-10-00.png
  EXPECT_EQ(files[0].stem().string().size(), 19u);
  EXPECT_TRUE(player_->comforts().notice.shown());
  EXPECT_EQ(CompareWithWindow(files[0], 1), "");

  // A second one in the same second gets a name of its own.
  h.Press(forms::key::PrintScreen);
  EXPECT_EQ(Pngs(home_ + "/Bilder/Lumina Nocturne").size(), 2u);
}

TEST_F(ScreenshotTest, AtTheWindowsScaleIntoPicturesWithoutUserDirs) {
  h.backend().SetScale(2);
  Module1::message_speed = 3;
  WriteChapter(0, {u"8 1 A,■■■■"});
  StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  // The history view is part of what shows.
  h.Press(forms::key::PageUp);
  h.Press('S');
  const auto files = Pngs(home_ + "/Pictures/Lumina Nocturne");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(CompareWithWindow(files[0], 2), "");
  EXPECT_TRUE(player_->comforts().history.is_open());
}

TEST_F(ScreenshotTest, AFailureIsToldOnceOnScreenAndOnceInTheLog) {
  fs::create_directories(home_ + "/Pictures");
  std::ofstream(home_ + "/Pictures/Lumina Nocturne") << "a file in the way";
  std::vector<std::string> lines;
  diag::SetSink([&](const std::string& line) { lines.push_back(line); });
  Module1::message_speed = 3;
  WriteChapter(0, {u"8 1 A,■■■■"});
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  lines.clear();
  h.Press('S');
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("screenshot"), std::string::npos) << lines[0];
  const std::u16string told = p.comforts().notice.label.caption();
  EXPECT_NE(told.find(u"保存できません"), std::u16string::npos);
  EXPECT_NE(told.find(io::Utf8ToUtf16(std::strerror(ENOTDIR))), std::u16string::npos) << io::Utf16ToUtf8(told);
  EXPECT_TRUE(Waiting());
}

} // namespace
} // namespace player_test
