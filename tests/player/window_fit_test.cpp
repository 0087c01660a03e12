// The player's window on a dense screen: the largest scale up to the
// display's at which it fits the work area with its frame, centred there
// with the frame counted; its size never changes but for fullscreen.
#include "tests/player/player_fixture.h"

namespace player_test {
namespace {

class WindowFitTest : public PlayerFixture {
protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    WriteChapter(0, {u"8 0 ,一つ目", u"8 0 ,二つ目"});
    h.backend().SetScreenSize(1920, 1080);
    h.backend().SetScale(2);
  }
};

TEST_F(WindowFitTest, TakesTheLargestScaleThatFitsTheWorkAreaAndIsCentredThereFrameIncluded) {
  using Headless = backend::HeadlessBackend;
  struct Case {
    const char* what;
    backend::Rect area; // physical pixels
    int scale;
  };
  // 605 x 521 at 2 is 1210 x 1042, with the title bar and border 1216 x 1071.
  for (const Case& c :
       {Case{"the whole screen", {0, 0, 1920, 1080}, 2}, Case{"under a 40-pixel panel", {0, 40, 1920, 1040}, 1},
        Case{"beside a 720-pixel dock", {720, 0, 1200, 1080}, 1}}) {
    SCOPED_TRACE(c.what);
    h.backend().SetWorkArea(c.area);
    player::Form1* opened = nullptr;
    if (!player_) {
      opened = &StartPlayer();
    } else {
      opened = player_ = &h.Make<player::Form1>();
      h.Call([&] { opened->ShowModal(opener_); });
    }
    player::Form1& p = *opened;
    ASSERT_TRUE(RunUntilWaiting());
    const auto& r = *h.backend().Find(p.native_id());
    const int s = c.scale;
    EXPECT_EQ(r.fit.scale, s);
    EXPECT_EQ(r.image_width, 605 * s);
    // The outer rectangle, in physical pixels, lies in the work area, and
    // its centre is the area's (to a window pixel).
    const forms::FrameSizes f = p.frame_sizes();
    EXPECT_EQ(f.top, (Headless::kTitleBar + s - 1) / s);
    const int outer_w = (605 + f.left + f.right) * s, outer_h = (521 + f.top + f.bottom) * s;
    const int x = r.x * s, y = r.y * s;
    EXPECT_GE(x, c.area.x);
    EXPECT_GE(y, c.area.y);
    EXPECT_LE(x + outer_w, c.area.x + c.area.width);
    EXPECT_LE(y + outer_h, c.area.y + c.area.height);
    EXPECT_LE(std::abs(2 * x + outer_w - (2 * c.area.x + c.area.width)), 2 * s);
    EXPECT_LE(std::abs(2 * y + outer_h - (2 * c.area.y + c.area.height)), 2 * s);
    // The settings dialog it opens takes its scale.
    h.ClickAt(p, 300, 200);
    ASSERT_TRUE(settings_dialog->is_shown());
    EXPECT_EQ(h.backend().Find(settings_dialog->native_id())->fit.scale, s);
    h.Click(settings_dialog->Command1);
    h.Close(p);
  }
}

// Nothing but F11 changes the player's size, and F11 twice gives back
// exactly the window it was.
TEST_F(WindowFitTest, ThePlayersSizeCannotChange) {
  player::Form1& p = StartPlayer();
  ASSERT_TRUE(RunUntilWaiting());
  const auto& r = *h.backend().Find(p.native_id());
  EXPECT_EQ(r.spec.frame, backend::Frame::FixedSingle);
  for (auto [key, shift] : {std::pair{int('0'), forms::kCtrlMask}, std::pair{int(forms::key::Return), forms::kAltMask},
                            std::pair{int(forms::key::F11), forms::kAltMask}}) {
    h.Press(key, shift);
    EXPECT_FALSE(p.fullscreen());
    EXPECT_EQ(r.image_width, 1210);
    EXPECT_EQ(r.image_height, 1042);
  }
  h.Press(forms::key::F11);
  EXPECT_TRUE(p.fullscreen());
  h.Press(forms::key::F11);
  EXPECT_FALSE(p.fullscreen());
  EXPECT_EQ(r.image_width, 1210);
  EXPECT_EQ(r.image_height, 1042);
  EXPECT_EQ(r.fit.scale, 2);
}

} // namespace
} // namespace player_test
