// The headless backend: virtual time, queued input, presented pixels at a
// scale, window records, PNG output.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/backend/headless_backend.h"
#include "platform/io/read_file.h"
#include "platform/media/decoders.h"

namespace {

using backend::Event;
using backend::HeadlessBackend;

// Fills in only caption and client size; other fields keep their WindowSpec defaults unless a test
// overrides them.
backend::WindowSpec Spec(int w, int h, std::string caption = "t") {
  backend::WindowSpec s;
  s.caption = std::move(caption);
  s.client_width = w;
  s.client_height = h;
  return s;
}

TEST(HeadlessClock, WaitsJumpToTheDeadlineAndEventsComeFirst) {
  HeadlessBackend b;
  EXPECT_EQ(b.Now(), 0);
  // The argument is a point in virtual time, not a duration. With nothing queued the clock jumps
  // straight to 250 and the wait returns empty.
  EXPECT_FALSE(b.WaitEvent(250).has_value());
  EXPECT_EQ(b.Now(), 250);
  EXPECT_FALSE(b.WaitEvent(100).has_value()); // a deadline passed polls
  EXPECT_EQ(b.Now(), 250);
  b.InjectKey(1, 13);
  auto e = b.WaitEvent(10000);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->kind, Event::Kind::KeyDown);
  EXPECT_EQ(e->key, 13);
  EXPECT_EQ(b.Now(), 250); // the event came at once
  // Sleep takes a duration, so the clock goes from 250 to 400. slept() counts only this 150, not
  // the 250 passed in WaitEvent.
  b.Sleep(150);
  EXPECT_EQ(b.Now(), 400);
  EXPECT_EQ(b.slept(), 150);
}

TEST(HeadlessClock, AnEndlessWaitWithNothingToComeQuits) {
  HeadlessBackend b;
  // An endless wait has no deadline to jump to, so with an empty queue and no hook it yields Quit,
  // which lets a program's loop end instead of hanging.
  auto e = b.WaitEvent(backend::kForever);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->kind, Event::Kind::Quit);
}

TEST(HeadlessClock, TheIdleHookMayInjectOrMoveTheClock) {
  HeadlessBackend b;
  std::vector<backend::Millis> seen;
  b.idle_hook = [&](backend::Millis deadline) {
    seen.push_back(deadline);
    // The wait calls the hook again as long as the queue is empty and the deadline is not reached.
    // Here the first call moves the clock to 40 and the second queues the text, which is returned
    // at 40. Both calls get the absolute deadline 100, not the 60 ms remaining.
    if (seen.size() == 1) b.AdvanceClock(40); // stops short of the deadline
    else if (seen.size() == 2) b.InjectText(1, "x");
  };
  auto e = b.WaitEvent(100);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->kind, Event::Kind::TextInput);
  EXPECT_EQ(b.Now(), 40);
  EXPECT_EQ(seen, (std::vector<backend::Millis>{100, 100}));
}

TEST(HeadlessWindows, RecordsSpecsPositionsFramesAndScreen) {
  HeadlessBackend b;
  b.SetScreenSize(1600, 1000);
  const auto titled = b.CreateWindow(Spec(605, 521, "ルミナ"));
  auto plain_spec = Spec(300, 300, "");
  plain_spec.close_box = false;
  plain_spec.frame = backend::Frame::FixedDialog;
  const auto plain = b.CreateWindow(plain_spec);
  b.MoveWindow(titled, 10, 20);
  int x = 0, y = 0, l = 0, t = 0, r = 0, bo = 0;
  b.GetWindowPosition(titled, &x, &y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  b.GetFrameSize(titled, &l, &t, &r, &bo);
  EXPECT_EQ(t, HeadlessBackend::kTitleBar);
  EXPECT_EQ(l, HeadlessBackend::kFrameSide);
  b.GetFrameSize(plain, &l, &t, &r, &bo); // no title bar: no frame
  EXPECT_EQ(l + t + r + bo, 0);
  int w = 0, h = 0;
  b.ScreenSize(&w, &h);
  EXPECT_EQ(w, 1600);
  b.SetScale(2);
  // The screen was set to 1600 x 1000 device pixels, so scale 2 leaves 800 x 500 units.
  b.ScreenSize(&w, &h);
  EXPECT_EQ(w, 800); // in the windows' units
  EXPECT_EQ(h, 500);
  b.DestroyWindow(plain);
  // A destroyed window keeps its record, so indexes into windows() stay in creation order, while
  // Find no longer returns it.
  ASSERT_EQ(b.windows().size(), 2u);
  EXPECT_EQ(b.windows()[0].spec.caption, "ルミナ");
  EXPECT_TRUE(b.windows()[1].destroyed);
  EXPECT_EQ(b.Find(plain), nullptr);
}

TEST(HeadlessPresent, CopiesTheDirtyRectangleAtTheScale) {
  for (int scale : {1, 2, 3}) {
    SCOPED_TRACE(scale);
    HeadlessBackend b;
    b.SetScale(scale);
    const auto id = b.CreateWindow(Spec(4, 3));
    std::vector<std::uint32_t> pixels(4 * 3);
    // Each pixel gets its own colour, so one copied to the wrong place shows up. Pixel 0 is black
    // like the untouched image, but it lies outside the dirty rectangle.
    for (int i = 0; i < 12; ++i) pixels[i] = 0xFF000000u | std::uint32_t(i * 0x010203);
    // The stride is in bytes: 4 pixels of 4 bytes. The rectangle is x, y, width, height, so it
    // covers columns 1 and 2 and, of rows 1 to 5, only rows 1 and 2 exist.
    b.Present(id, pixels.data(), 4 * 4, {1, 1, 2, 5}); // clipped to the window
    const auto* r = b.Find(id);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->image_width, 4 * scale);
    for (int y = 0; y < 3 * scale; ++y)
      for (int x = 0; x < 4 * scale; ++x) {
        // Each window pixel becomes a scale x scale block: at scale 3, image columns 3 to 5 all
        // show window column 1.
        const int wx = x / scale, wy = y / scale;
        const bool dirty = wx >= 1 && wx < 3 && wy >= 1;
        const std::uint32_t want = dirty ? (pixels[wy * 4 + wx] & 0x00FFFFFF) : 0;
        ASSERT_EQ(b.PresentedPixel(id, x, y), want) << x << "," << y;
      }
    // Outside the image the result has its top byte set, so it cannot be mistaken for a presented
    // colour, whose top byte is cleared.
    EXPECT_EQ(b.PresentedPixel(id, -1, 0), 0xFFFFFFFFu);
  }
}

TEST(HeadlessInput, ScaledPointerPositionsMapBackToWindowUnits) {
  HeadlessBackend b;
  b.SetScale(2);
  // Odd coordinates check the rounding: at scale 2, 41 becomes 20 and 21 becomes 10. One click
  // queues a move, a press and a release, in that order.
  b.InjectClickScaled(7, 41, 21);
  for (auto kind : {Event::Kind::MouseMove, Event::Kind::MouseDown, Event::Kind::MouseUp}) {
    auto e = b.WaitEvent(0);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->kind, kind);
    EXPECT_EQ(e->window, 7u);
    EXPECT_EQ(e->x, 20);
    EXPECT_EQ(e->y, 10);
  }
}

TEST(HeadlessPng, SavesThePresentedImage) {
  HeadlessBackend b;
  b.SetScale(2);
  const auto id = b.CreateWindow(Spec(3, 2));
  const std::uint32_t pixels[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x123456};
  b.Present(id, pixels, 12, {0, 0, 3, 2});
  const std::string path = std::string(LN_TEST_BINARY_DIR) + "/headless_png.png";
  ASSERT_TRUE(b.SavePng(id, path));
  const io::FileBytes file = io::ReadFile(path, 1 << 20);
  ASSERT_TRUE(file.ok);
  const media::DecodedBitmap loaded = media::DecodePng(file.bytes, 1 << 20);
  ASSERT_NE(loaded.bitmap, nullptr) << loaded.why;
  EXPECT_EQ(loaded.width, 6);
  EXPECT_EQ(loaded.height, 4);
  auto at = [&](int x, int y) { return media::ColourRow(loaded.bitmap, y)[x]; };
  EXPECT_EQ(at(0, 0), 0xFF0000u);
  // Image pixel (3, 1) halves to window pixel (1, 0), the second entry; (5, 3) halves to (2, 1),
  // the last.
  EXPECT_EQ(at(3, 1), 0x00FF00u);
  EXPECT_EQ(at(5, 3), 0x123456u);
  // The decoded bitmap belongs to the test, and the lambda reads through it, so it is deleted only
  // after the last lookup.
  gdi::DeleteObject(loaded.bitmap);
  EXPECT_FALSE(b.SavePng(999, path)); // no such window
  EXPECT_FALSE(b.SavePng(id, std::string(LN_TEST_BINARY_DIR) + "/no/such/folder.png"));
  std::filesystem::remove(path);
}

} // namespace
