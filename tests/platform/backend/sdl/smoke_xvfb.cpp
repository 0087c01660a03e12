// The SDL backend against a real X server (run under xvfb-run): what it
// presents reaches the screen, input sent through the server arrives in
// client pixels, and waiting costs no processor time.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/sdl/sdl_backend.h"
#include "tests/platform/backend/sdl/x11_screen.h"

namespace backend {
namespace {

using testing::Grab;
using testing::SavePng;
using testing::Screenshot;

// Close enough for a 16-bit screen, which keeps 5 or 6 bits a channel.
bool SameColour(std::uint32_t a, std::uint32_t b) {
  // A channel kept in 5 bits moves in steps of about 8, hence the tolerance. The shifts stop at
  // 16, so the unused top byte is not compared.
  for (int shift : {0, 8, 16}) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > 8 || d < -8) return false;
  }
  return true;
}

// Events of other kinds that come first are thrown away, so a test must ask for its events in the
// order they arrive: waiting for MouseUp first would lose the MouseDown before it. The deadline is
// fixed once, so a stream of unwanted events cannot extend the wait.
std::optional<Event> WaitFor(SdlBackend& b, Event::Kind kind, Millis within_ms) {
  const Millis deadline = b.Now() + within_ms;
  while (b.Now() < deadline) {
    auto ev = b.WaitEvent(deadline);
    if (ev && ev->kind == kind) return ev;
  }
  return std::nullopt;
}

// The backend member owns the window; native is only borrowed from it, and must not be used after
// the backend is gone. A failed opening leaves the defaults, which the tests assert against before
// they go on.
struct Opened {
  std::unique_ptr<SdlBackend> backend;
  WindowId window = 0;
  SDL_Window* native = nullptr;
};

// A shown window at the screen's top left corner, painted once.
Opened OpenWindow(int scale, int width, int height) {
  Opened o;
  o.backend = SdlBackend::Open(scale);
  if (!o.backend) return o;
  WindowSpec spec;
  spec.caption = "smoke";
  spec.client_width = width;
  spec.client_height = height;
  // With no frame, the position asked for is that of the client area itself.
  spec.frame = Frame::None;
  o.window = o.backend->CreateWindow(spec);
  o.backend->MoveWindow(o.window, 0, 0);
  o.backend->ShowWindow(o.window, true);
  // X does not keep what is drawn to a window before it is mapped, so the callers' painting has to
  // come after the first expose. The result is dropped: without an expose the wait just runs out
  // after 2 s.
  WaitFor(*o.backend, Event::Kind::Expose, 2000);
  o.native = o.backend->NativeWindow(o.window);
  return o;
}

// The parameter is the presentation scale.
class SdlPresent : public ::testing::TestWithParam<int> {};

// Fills the window with one colour, changes the whole frame in memory, then presents a small part
// of it. The screen must show the new pattern inside that part and the old colour around it.
TEST_P(SdlPresent, ShowsTheDirtyRectangleOnlyEnlargedByWholePixels) {
  const int scale = GetParam();
  constexpr int kW = 40, kH = 30;
  Opened o = OpenWindow(scale, kW, kH);
  ASSERT_TRUE(o.backend && o.window && o.native);
  EXPECT_EQ(o.backend->Scale(), scale);

  // Channels told apart (orange is not its own mirror), a pattern in the
  // dirty part so that each pixel's block can be checked.
  constexpr std::uint32_t kOld = 0x00FF8000;
  std::vector<std::uint32_t> frame(kW * kH, kOld);
  o.backend->Present(o.window, frame.data(), kW * 4, {0, 0, kW, kH});
  // Red steps with x and green with y, by 64 a step, far beyond SameColour's tolerance of 8. Pixel
  // 1,2 is 0x0040C0FF. The largest steps, 3 and 2, carry into no other channel.
  auto next = [](int x, int y) {
    return static_cast<std::uint32_t>(0x000040FF + (x % 4) * 0x400000 + (y % 3) * 0x4000);
  };
  // The pattern goes into the pixels outside the dirty part too, so presenting too much would show
  // up as new colours there.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) frame[y * kW + x] = next(x, y);
  const Rect dirty{10, 5, 8, 6};
  o.backend->Present(o.window, frame.data(), kW * 4, dirty);

  const Screenshot shot = Grab(o.native, kW * scale, kH * scale);
  // Also stops the test on an empty screenshot, before any pixel is read: 1200 pixels are due at
  // scale 1 and 4800 at scale 2.
  ASSERT_EQ(shot.pixels.size(), static_cast<std::size_t>(kW * kH * scale * scale));
  SavePng(shot, "sdl_present_scale" + std::to_string(scale) + ".png");
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      // Back from screen to client pixels. At scale 2, screen columns 20 to 35 fall on client
      // columns 10 to 17, the dirty ones; column 36 is client column 18, already outside.
      const int cx = x / scale, cy = y / scale;
      const bool inside = cx >= dirty.x && cx < dirty.x + dirty.width && cy >= dirty.y && cy < dirty.y + dirty.height;
      const std::uint32_t expected = inside ? next(cx, cy) : kOld;
      ASSERT_TRUE(SameColour(shot.at(x, y), expected))
          << "screen pixel " << x << "," << y << " is " << std::hex << shot.at(x, y) << ", expected " << expected;
    }
  }
}

TEST_P(SdlPresent, ClipsARectangleReachingOutsideTheWindow) {
  const int scale = GetParam();
  constexpr int kW = 16, kH = 12;
  Opened o = OpenWindow(scale, kW, kH);
  ASSERT_TRUE(o.backend && o.window && o.native);
  std::vector<std::uint32_t> frame(kW * kH, 0x00204060);
  // In turn: larger than the window on all sides, reaching past the bottom right corner, wholly
  // outside the right edge, and of negative width. The frame holds just 16 x 12 pixels, so an
  // unclipped copy would read outside it.
  for (Rect r : {Rect{-5, -5, 100, 100}, Rect{kW - 1, kH - 1, 50, 50}, Rect{kW, 0, 4, 4}, Rect{3, 3, -2, 5}})
    o.backend->Present(o.window, frame.data(), kW * 4, r);
  const Screenshot shot = Grab(o.native, kW * scale, kH * scale);
  ASSERT_FALSE(shot.pixels.empty());
  // The first rectangle covers the window, so both opposite corners must have the colour, and the
  // later ones must not spoil it.
  EXPECT_TRUE(SameColour(shot.at(0, 0), 0x00204060));
  EXPECT_TRUE(SameColour(shot.at(shot.width - 1, shot.height - 1), 0x00204060));
}

INSTANTIATE_TEST_SUITE_P(Scales, SdlPresent, ::testing::Values(1, 2));

TEST(SdlInput, ClickAndKeysSentThroughTheServerArriveInClientUnits) {
  Opened o = OpenWindow(2, 40, 30);
  ASSERT_TRUE(o.backend && o.window && o.native);
  // 21 / 2 and 11 / 2 round down to 10 and 5; the odd numbers hit the second screen pixel of the
  // enlarged block.
  ASSERT_TRUE(testing::SendClick(o.native, 21, 11)); // client pixel 10, 5 at scale 2

  auto down = WaitFor(*o.backend, Event::Kind::MouseDown, 2000);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->window, o.window);
  EXPECT_EQ(down->x, 10);
  EXPECT_EQ(down->y, 5);
  EXPECT_EQ(down->button, 1);
  auto up = WaitFor(*o.backend, Event::Kind::MouseUp, 2000);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->x, 10);

  // Keys pushed the way SDL would deliver them.
  struct Key {
    SDL_Keycode sym;
    SDL_Scancode scancode;
    Uint16 mod;
    int vk;
    bool shift;
  };
  for (const Key& k :
       {Key{SDLK_RETURN, SDL_SCANCODE_RETURN, 0, 13, false}, Key{SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, 'A', true},
        Key{SDLK_SPACE, SDL_SCANCODE_SPACE, 0, 32, false}}) {
    // The event goes straight into SDL's queue, so it must name its window itself; the backend's
    // window number serves as SDL's.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = o.window;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = k.sym;
    e.key.keysym.scancode = k.scancode;
    e.key.keysym.mod = k.mod;
    SDL_PushEvent(&e);
    auto key = WaitFor(*o.backend, Event::Kind::KeyDown, 1000);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->key, k.vk);
    // No Shift key was pressed: the flag has to come from the modifiers carried by the event.
    EXPECT_EQ(key->shift, k.shift);
  }
}

TEST(SdlInput, TextInputIsOffUntilATextBoxAsksAndEndsWithItsWindow) {
  Opened o = OpenWindow(1, 20, 10);
  ASSERT_TRUE(o.backend && o.window);
  EXPECT_FALSE(SDL_IsTextInputActive());
  o.backend->StartTextInput(o.window, {2, 2, 10, 6});
  EXPECT_TRUE(SDL_IsTextInputActive());

  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = 0; // no keyboard focus: the text still reaches the text box's window
  SDL_strlcpy(e.text.text, "名前", sizeof e.text.text);
  SDL_PushEvent(&e);
  auto text = WaitFor(*o.backend, Event::Kind::TextInput, 1000);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->window, o.window);
  EXPECT_EQ(text->text, "名前");

  SDL_Event edit{};
  edit.type = SDL_TEXTEDITING;
  edit.edit.windowID = o.window;
  SDL_strlcpy(edit.edit.text, "なま", sizeof edit.edit.text);
  edit.edit.start = 1;
  SDL_PushEvent(&edit);
  auto composing = WaitFor(*o.backend, Event::Kind::TextEditing, 1000);
  ASSERT_TRUE(composing);
  EXPECT_EQ(composing->text, "なま");
  EXPECT_EQ(composing->cursor, 1);

  // Keys belong to the input method while it composes.
  SDL_Window* native = o.backend->NativeWindow(o.window);
  // X passes the press on first, unless an input method filtered it.
  auto push_enter = [&](bool filtered = false) {
    if (!filtered) testing::PushRawKeyPress(native);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = o.window;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    SDL_PushEvent(&e);
  };
  push_enter();
  EXPECT_FALSE(WaitFor(*o.backend, Event::Kind::KeyDown, 200));
  edit.edit.text[0] = '\0';
  edit.edit.start = 0;
  SDL_PushEvent(&edit); // the composition is gone
  push_enter();
  EXPECT_TRUE(WaitFor(*o.backend, Event::Kind::KeyDown, 1000));

  // An input method reached over X shows no composition: the Return it
  // filtered comes first, as its own key-down without the press, and is
  // the method's if text is committed after it, the program's if the
  // method hands its press back.
  push_enter(true);
  testing::PushRawKeyPress(native, true);
  SDL_strlcpy(e.text.text, "匠", sizeof e.text.text);
  SDL_PushEvent(&e);
  std::string seen; // what the program is given: k for a key-down, the text
  for (const Millis until = o.backend->Now() + 300; o.backend->Now() < until;)
    if (auto ev = o.backend->WaitEvent(until)) {
      if (ev->kind == Event::Kind::KeyDown) seen += 'k';
      if (ev->kind == Event::Kind::TextInput) seen += ev->text;
    }
  EXPECT_EQ(seen, "匠") << "the committing Return presses nothing";
  push_enter(true);
  testing::PushRawKeyPress(native); // handed back unused
  EXPECT_TRUE(WaitFor(*o.backend, Event::Kind::KeyDown, 1000));

  o.backend->DestroyWindow(o.window);
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST(SdlWindows, FramesAsAskedNoMinMaxBoxesAndHiddenUntilShown) {
  auto b = SdlBackend::Open(1);
  ASSERT_TRUE(b);
  constexpr long kBorder = 2, kTitle = 8, kMenu = 16;
  constexpr long kMove = 4, kClose = 32;
  struct Case {
    Frame frame;
    const char* caption;
    bool close_box;
    bool borderless;
    long functions, decorations; // -1: none asked for
  };
  // A titleless dialog gets a thin border from the window manager; nothing
  // offers a minimise or maximise box, a resize handle or the resize function.
  for (const Case& c : {Case{Frame::None, "title", true, true, -1, -1},
                        Case{Frame::FixedSingle, "title", true, false, kMove | kClose, kBorder | kTitle | kMenu},
                        Case{Frame::FixedDialog, "title", true, false, kMove | kClose, kBorder | kTitle | kMenu},
                        Case{Frame::FixedDialog, "", false, false, kMove, kBorder}}) {
    WindowSpec spec;
    spec.caption = c.caption;
    spec.client_width = 30;
    spec.client_height = 20;
    spec.frame = c.frame;
    spec.close_box = c.close_box;
    const WindowId id = b->CreateWindow(spec);
    ASSERT_NE(id, 0u);
    const Uint32 flags = SDL_GetWindowFlags(b->NativeWindow(id));
    SCOPED_TRACE(::testing::Message() << "frame " << static_cast<int>(c.frame) << " caption \"" << c.caption << "\"");
    EXPECT_EQ((flags & SDL_WINDOW_BORDERLESS) != 0, c.borderless);
    EXPECT_FALSE(flags & SDL_WINDOW_SHOWN);
    EXPECT_FALSE(flags & SDL_WINDOW_RESIZABLE);
    EXPECT_FALSE(flags & SDL_WINDOW_OPENGL);
    if (c.functions >= 0) {
      const testing::DesktopHints hints = testing::ReadHints(b->NativeWindow(id));
      EXPECT_EQ(hints.motif_functions, c.functions);
      EXPECT_EQ(hints.motif_decorations, c.decorations);
    }
    b->DestroyWindow(id);
  }
  EXPECT_EQ(b->NativeWindow(12345), nullptr);
  b->Present(12345, nullptr, 0, {0, 0, 1, 1}); // unknown windows are ignored
}

TEST(SdlWindows, TellTheDesktopTitleIconOwnerAndTaskbar) {
  auto b = SdlBackend::Open(1);
  ASSERT_TRUE(b);
  std::vector<std::uint32_t> icon(32 * 32, 0x00FF8000), small(16 * 16, 0x00123456);
  icon[0] = 0x000040FF;
  WindowSpec main_spec;
  main_spec.caption = "タイトル";
  main_spec.client_width = 50;
  main_spec.client_height = 40;
  main_spec.icon32 = icon.data();
  main_spec.icon16 = small.data();
  const WindowId main_window = b->CreateWindow(main_spec);
  WindowSpec dialog_spec;
  dialog_spec.client_width = 20;
  dialog_spec.client_height = 10;
  dialog_spec.frame = Frame::None;
  dialog_spec.in_taskbar = false;
  dialog_spec.owner = main_window;
  const WindowId dialog = b->CreateWindow(dialog_spec);
  b->ShowWindow(main_window, true);
  b->ShowWindow(dialog, true);

  const testing::DesktopHints main_hints = testing::ReadHints(b->NativeWindow(main_window));
  EXPECT_EQ(main_hints.title, "タイトル");
  ASSERT_EQ(main_hints.icon_width, 32);
  ASSERT_EQ(main_hints.icon_height, 32);
  EXPECT_EQ(main_hints.icon[0], 0xFF0040FFu); // opaque, channels in place
  EXPECT_EQ(main_hints.icon[1], 0xFFFF8000u);
  // Both sizes given, both told: the desktop picks what it draws.
  EXPECT_EQ(main_hints.icon_sides, (std::vector<int>{32, 16}));
  EXPECT_FALSE(main_hints.skip_taskbar);

  const testing::DesktopHints dialog_hints = testing::ReadHints(b->NativeWindow(dialog));
  EXPECT_TRUE(dialog_hints.skip_taskbar);
  EXPECT_EQ(dialog_hints.transient_for, testing::X11Window(b->NativeWindow(main_window)));

  b->SetWindowCaption(main_window, "next");
  EXPECT_EQ(testing::ReadHints(b->NativeWindow(main_window)).title, "next");
}

// The answer to a message sent to a window that is gone is an X error, which
// must not end the program (Xlib's own handler would).
TEST(SdlWindows, AnErrorAboutAWindowAlreadyGoneLeavesTheProgramRunning) {
  auto b = SdlBackend::Open(1);
  ASSERT_TRUE(b);
  WindowSpec spec;
  spec.client_width = 30;
  spec.client_height = 20;
  const WindowId stays = b->CreateWindow(spec), goes = b->CreateWindow(spec);
  const std::uint64_t gone = testing::X11Window(b->NativeWindow(goes));
  b->DestroyWindow(goes);
  testing::SendClientMessage(b->NativeWindow(stays), gone);
  b->ShowWindow(stays, true);
  EXPECT_NE(b->NativeWindow(stays), nullptr);
}

TEST(SdlWindows, PositionsAndScreenSpeakUnscaledOuterUnits) {
  Opened o = OpenWindow(2, 30, 20);
  ASSERT_TRUE(o.backend && o.window);
  // In client units: at scale 2, 50 and 40 stand for screen pixels 100 and 80.
  o.backend->MoveWindow(o.window, 50, 40);
  int x = -1, y = -1;
  o.backend->GetWindowPosition(o.window, &x, &y);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 40);
  int left, top, right, bottom;
  o.backend->GetFrameSize(o.window, &left, &top, &right, &bottom);
  int sx = 0, sy = 0;
  // SDL gives the position of the client area, while the backend's is that of the outer frame; the
  // frame's left and top, scaled up, make the difference.
  SDL_GetWindowPosition(o.backend->NativeWindow(o.window), &sx, &sy);
  EXPECT_EQ(sx, 100 + left * 2); // no window manager here: the frame is 0
  EXPECT_EQ(sy, 80 + top * 2);
  int w = 0, h = 0;
  SDL_GetWindowSize(o.backend->NativeWindow(o.window), &w, &h);
  EXPECT_EQ(w, 60);
  EXPECT_EQ(h, 40);
  int sw = 0, sh = 0;
  o.backend->ScreenSize(&sw, &sh);
  SDL_Rect usable;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
  // Whole division: an odd pixel at the screen's edge is not counted.
  EXPECT_EQ(sw, usable.w / 2);
  EXPECT_EQ(sh, usable.h / 2);
}

TEST(SdlOpen, RefusesAProgramNobodyCouldSeeAndOnlyOneAtATime) {
  {
    // The block ends the first backend's life before the display is changed, so the refusal
    // further down cannot come from the rule of one at a time.
    auto first = SdlBackend::Open(1);
    ASSERT_TRUE(first);
    EXPECT_FALSE(SdlBackend::Open(1));
  }
  // With no reachable display SDL would draw into memory instead.
  const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  setenv("DISPLAY", ":987", 1);
  EXPECT_FALSE(SdlBackend::Open(1));
  setenv("DISPLAY", display.c_str(), 1);
  // Opens only if the refused attempt before it gave back the single place.
  EXPECT_TRUE(SdlBackend::Open(1)); // and nothing was left half open
}

TEST(SdlWait, KeepsItsDeadline) {
  auto b = SdlBackend::Open(1);
  ASSERT_TRUE(b);
  while (b->WaitEvent(0)) {} // drain what start-up queued
  Millis start = b->Now();
  // A deadline already past still has to return at once, with nothing, rather than wait or fail.
  EXPECT_FALSE(b->WaitEvent(start - 1000));
  EXPECT_LT(b->Now() - start, 500); // a poll: no waiting at all

  start = b->Now();
  EXPECT_FALSE(b->WaitEvent(start + 150));
  EXPECT_GE(b->Now(), start + 150);
  EXPECT_LT(b->Now() - start, 1000);

  // A deadline past what SDL's int timeout holds must not wrap into the past.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  std::thread later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SDL_PushEvent(&quit);
  });
  start = b->Now();
  // 2^40 ms is about 35 years, while a 32-bit int of milliseconds ends after some 25 days. Cut to
  // 32 bits, 2^40 becomes 0, and the wait would end before the quit event comes.
  auto ev = b->WaitEvent(start + (Millis{1} << 40));
  // Joined before the assertion, which returns from the test when it fails: destroying a thread
  // that is still joinable ends the whole program.
  later.join();
  ASSERT_TRUE(ev);
  EXPECT_EQ(ev->kind, Event::Kind::Quit);
  // Less than the 100 ms slept, since the thread starts before the clock is read.
  EXPECT_GE(b->Now() - start, 90);
}

// User and system time of the whole process, so work done in other threads during the wait counts
// too.
double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

TEST(SdlWait, IdlesWithoutUsingTheProcessor) {
  Opened o = OpenWindow(1, 60, 40);
  ASSERT_TRUE(o.backend && o.window);
  // Left-over start-up events would end the measured wait early.
  while (o.backend->WaitEvent(0)) {}

  // At 1 s an event the program has no use for (it must not end the wait),
  // at 3 s the end.
  std::thread waker([] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    SDL_Event user{};
    // The backend has to take it from the queue and go on waiting for the rest of the time.
    user.type = SDL_USEREVENT;
    SDL_PushEvent(&user);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  const double cpu0 = CpuSeconds();
  const Millis start = o.backend->Now();
  auto ev = o.backend->WaitEvent(start + 10000);
  const Millis waited = o.backend->Now() - start;
  const double cpu = CpuSeconds() - cpu0;
  waker.join();

  ASSERT_TRUE(ev);
  EXPECT_EQ(ev->kind, Event::Kind::Quit);
  // The quit event is due after 1 + 2 = 3 s; had the user event ended the wait, about 1000 ms
  // would be measured.
  EXPECT_GE(waited, 2900);
  EXPECT_LT(waited, 9000);
  // Seconds of processor time over seconds waited: 15 ms in 3000 ms is 0.5 %. The limit of 1 %
  // leaves about 30 ms for the 3 s, which a loop that polls without sleeping would far exceed.
  const double percent = 100.0 * cpu / (waited / 1000.0);
  std::printf("idle: %.2f ms of processor time over %lld ms of waiting (%.3f %% of one core)\n", cpu * 1000,
              static_cast<long long>(waited), percent);
  RecordProperty("idle_cpu_percent", std::to_string(percent));
  EXPECT_LT(percent, 1.0);
}

} // namespace
} // namespace backend
