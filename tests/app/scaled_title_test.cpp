// The title menu on a high-density screen: every pixel of the window's own
// image becomes a 2 x 2 block on screen, and a click at a scaled screen
// position reaches the button under it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/form0.h"
#include "platform/backend/headless_backend.h"
#include "platform/forms/message_box.h"
#include "platform/io/paths.h"
#include "platform/io/settings.h"
#include "state/module1.h"
#include "tests/support/fresh_process.h"
#include "tests/support/ui_harness.h"

namespace {

namespace fs = std::filesystem;

class ScaledTitleTest : public ::testing::Test {
protected:
  void SetUp() override {
    test_support::ResetToFreshProcess();
    char pattern[] = "/tmp/scaled_title_XXXXXX";
    root_ = mkdtemp(pattern);
    fs::create_directories(root_ + "/app");
    fs::create_directory_symlink(LN_APP_DIR "/art", root_ + "/app/art");
    io::SetAppFolder(root_ + "/app");
    io::SetSettingsFolder(root_ + "/config");
  }
  void TearDown() override {
    test_support::ResetToFreshProcess();
    fs::remove_all(root_);
  }
  std::string root_;
};

TEST_F(ScaledTitleTest, EachPixelBecomesATwoByTwoBlockAndClicksMapBack) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    test_support::UiHarness h(scale);
    app::Form0& menu = h.Make<app::Form0>();
    h.Start(menu);
    backend::HeadlessBackend& screen = h.backend();
    const backend::WindowId id = menu.native_id();

    // Pixel-exact: the presented image is the window's own image enlarged.
    int mismatches = 0;
    for (int y = 0; y < menu.client_height(); ++y)
      for (int x = 0; x < menu.client_width(); ++x) {
        const gdi::COLORREF own = menu.PixelAt(x, y);
        const std::uint32_t rgb = (gdi::GetRValue(own) << 16) | (gdi::GetGValue(own) << 8) | gdi::GetBValue(own);
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx)
            if (screen.PresentedPixel(id, x * scale + dx, y * scale + dy) != rgb && ++mismatches == 1)
              ADD_FAILURE() << "first differing pixel at " << x << "," << y;
      }
    EXPECT_EQ(mismatches, 0);
    if (scale == 2) {
      const std::string png = std::string(LN_TEST_BINARY_DIR) + "/title_menu_scale2.png";
      EXPECT_TRUE(screen.SavePng(id, png)) << png;
    }

    // A move over New at its scaled place shows its hover image; one over the
    // background between New and End hides it again.
    const int new_x = (119 + 30) * scale, new_y = (114 + 10) * scale;
    screen.InjectMouseMoveScaled(id, new_x, new_y);
    h.Settle();
    EXPECT_TRUE(menu.pic_new[1].visible());
    screen.InjectMouseMoveScaled(id, new_x, 170 * scale);
    h.Settle();
    EXPECT_FALSE(menu.pic_new[1].visible());
    // Version info, bottom right, answers a scaled click with its message box.
    screen.InjectClickScaled(id, (228 + 30) * scale, (281 + 8) * scale);
    h.Settle();
    ASSERT_NE(h.MsgBox(), nullptr);
    h.AnswerMsgBox();
    h.Stop();
  }
}

} // namespace
