// The front end's windows as the desktop receives them: no title bar, a
// fixed dialog frame, the client size, centred on the screen, the icon, and
// whether they show in the task bar.
#include <gtest/gtest.h>

#include "app/form0.h"
#include "app/form5.h"
#include "dialogs/form2.h"
#include "dialogs/form4.h"
#include "tests/dialogs/front_fixture.h"

namespace front_test {
namespace {

class FrontWindowsTest : public FrontFixture {
protected:
  // The chapter select, the profile screen and the settings dialog, each
  // opened over the menu and closed again.
  void OpenAndCloseEachWindow(app::Form0& menu) {
    h.Click("pic_load(0)");
    h.Click("Form4.Command1(5)");
    h.Click("pic_aboutnn(0)");
    h.Click("Form5.Command1");
    h.Call([&] { settings->ShowModal(&menu); });
    h.Click("Form2.Command1");
  }
};

TEST_F(FrontWindowsTest, OpenWithoutTitleBarCentredWithTheIcon) {
  Store("Chapter_no", u"5");
  app::Form0& menu = h.Make<app::Form0>();
  h.Start(menu);
  OpenAndCloseEachWindow(menu);

  struct Expected {
    int width, height;
    bool in_taskbar;
  };
  const Expected expected[] = {{300, 300, true}, {300, 300, true}, {400, 500, false}, {300, 300, true}};
  const auto& made = h.backend().windows();
  ASSERT_EQ(made.size(), std::size(expected)); // Form0, Form4, Form5, Form2
  int sw = 0, sh = 0;
  h.backend().ScreenSize(&sw, &sh);
  for (std::size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& w = made[i];
    EXPECT_EQ(w.spec.caption, "");
    EXPECT_FALSE(w.spec.close_box);
    EXPECT_EQ(w.spec.frame, backend::Frame::FixedDialog);
    EXPECT_EQ(w.spec.client_width, expected[i].width);
    EXPECT_EQ(w.spec.client_height, expected[i].height);
    EXPECT_EQ(w.spec.in_taskbar, expected[i].in_taskbar);
    EXPECT_EQ(w.x, (sw - expected[i].width) / 2);
    EXPECT_EQ(w.y, (sh - expected[i].height) / 2);
    EXPECT_EQ(w.icon32.size(), 32u * 32u);
    EXPECT_EQ(w.icon16.size(), 16u * 16u);
  }
  // The title artwork behind the menu.
  EXPECT_EQ(menu.picture().width(), 300);
}

// Every window, and every dialog, opens at the largest scale up to the
// display's at which it lies wholly in the work area with its frame, and
// centred there.
TEST_F(FrontWindowsTest, AtThreeTimesOnA1080LineScreenEachWindowTakesTheLargestScaleThatFits) {
  h.backend().SetScreenSize(1920, 1080);
  h.backend().SetScale(3);
  Store("Chapter_no", u"5");
  app::Form0& menu = h.Make<app::Form0>();
  h.Start(menu);
  OpenAndCloseEachWindow(menu);
  // Form0, Form4, Form2: 900 x 900 fit; Form5 would be 1200 x 1500.
  const int scales[] = {3, 3, 2, 3};
  const auto& made = h.backend().windows();
  ASSERT_EQ(made.size(), std::size(scales));
  for (std::size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& w = made[i];
    const int s = w.fit.scale;
    EXPECT_EQ(s, scales[i]);
    EXPECT_EQ(w.image_height, w.spec.client_height * s);
    // Centred on the screen (these windows have no title bar, so no frame).
    EXPECT_EQ(w.x * s, (1920 / s - w.spec.client_width) / 2 * s);
    EXPECT_EQ(w.y * s, (1080 / s - w.spec.client_height) / 2 * s);
    EXPECT_GE(w.y, 0);
    EXPECT_LE(w.y * s + w.image_height, 1080);
  }
}

} // namespace
} // namespace front_test
