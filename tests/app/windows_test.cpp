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

class FrontWindowsTest : public FrontFixture {};

TEST_F(FrontWindowsTest, OpenWithoutTitleBarCentredWithTheIcon) {
  Store("Chapter_no", u"5");
  app::Form0& menu = h.Make<app::Form0>();
  h.Start(menu);
  h.Click("pic_load(0)");
  h.Click("Form4.Command1(5)");
  h.Click("pic_aboutnn(0)");
  h.Click("Form5.Command1");
  h.Call([&] { settings->ShowModal(&menu); });
  h.Click("Form2.Command1");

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

} // namespace
} // namespace front_test
