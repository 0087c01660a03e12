// The toolkit on the SDL backend against a real X server (run under
// xvfb-run): a window with a label is painted on the screen, a click sent
// through the server reaches the label, and the loop idles with a timer
// armed far ahead without using the processor.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/forms/forms.h"
#include "tests/platform/backend/sdl/x11_screen.h"

namespace backend {
namespace {

constexpr int kWidth = 200, kHeight = 80;
constexpr Rect kLabel{20, 20, 120, 24};

class SmokeForm : public forms::Window {
public:
  SmokeForm() : Window("SmokeForm") {
    set_caption(u"smoke");
    set_client_size(kWidth, kHeight);
    set_border_style(forms::WindowBorder::FixedSingle);
    set_back_color(0x00FFFFFF);
    lbl_Hello.set_caption(u"こんにちは Hello");
    lbl_Hello.set_back_color(0x00FFFFFF);
    lbl_Hello.set_fore_color(0x00000000);
    lbl_Hello.on_click = [this] { ++clicks; };
    tm_Step.on_timer = [this] {
      tm_Step.set_enabled(false);
      stepped = true;
    };
    tm_Idle.on_timer = [this] { ++idle_ticks; };
    tm_Reaper.on_timer = [] {
      ADD_FAILURE() << "the loop never came back; ending it";
      forms::End();
    };
  }

  forms::Label lbl_Hello{*this, "lbl_Hello", kLabel.x, kLabel.y, kLabel.width, kLabel.height};
  forms::Timer tm_Step{*this, "tm_Step", 300};
  forms::Timer tm_Idle{*this, "tm_Idle", 10000, forms::TimerStart::Disabled};
  forms::Timer tm_Reaper{*this, "tm_Reaper", 20000};
  int clicks = 0;
  int idle_ticks = 0;
  bool stepped = false;
};

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

class SdlForms : public ::testing::TestWithParam<int> {};

TEST_P(SdlForms, PaintsALabelTakesAClickAndIdles) {
  const int scale = GetParam();
  auto sdl = SdlBackend::Open(scale);
  ASSERT_TRUE(sdl);
  forms::Application app(*sdl);
  SmokeForm form;
  form.Move(0, 0);
  form.Show();
  app.RunUntil([&] { return form.stepped; }); // the exposure is painted meanwhile
  ASSERT_TRUE(form.is_loaded());

  SDL_Window* native = sdl->NativeWindow(form.native_id());
  ASSERT_TRUE(native);
  const testing::Screenshot shot = testing::Grab(native, kWidth * scale, kHeight * scale);
  ASSERT_FALSE(shot.pixels.empty());
  testing::SavePng(shot, "sdl_forms_scale" + std::to_string(scale) + ".png");
  // White around the label, dark text on it.
  EXPECT_EQ(shot.at(2 * scale, 2 * scale), 0x00FFFFFFu);
  EXPECT_EQ(shot.at((kWidth - 3) * scale, (kHeight - 3) * scale), 0x00FFFFFFu);
  int dark = 0;
  for (int y = kLabel.y * scale; y < (kLabel.y + kLabel.height) * scale; ++y)
    for (int x = kLabel.x * scale; x < (kLabel.x + kLabel.width) * scale; ++x) dark += (shot.at(x, y) & 0xFF) < 0x80;
  EXPECT_GT(dark, 20 * scale * scale) << "no text in the label";

  ASSERT_TRUE(testing::SendClick(native, (kLabel.x + 10) * scale, (kLabel.y + 8) * scale));
  app.RunUntil([&] { return form.clicks > 0; });
  EXPECT_EQ(form.clicks, 1);

  // Idle: nothing due for 10 s; the desktop asks the program to end at 3 s.
  form.tm_Idle.set_enabled(true);
  std::thread desktop([] {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  const double cpu0 = CpuSeconds();
  const Millis start = app.Now();
  app.RunUntil([] { return false; });
  const Millis idled = app.Now() - start;
  const double cpu = CpuSeconds() - cpu0;
  desktop.join();

  EXPECT_TRUE(app.ending());
  EXPECT_EQ(form.idle_ticks, 0);
  EXPECT_GE(idled, 2900);
  EXPECT_LT(idled, 9000);
  const double percent = 100.0 * cpu / (idled / 1000.0);
  std::printf("forms idle at scale %d: %.2f ms of processor time over %lld ms (%.3f %% of one core)\n", scale,
              cpu * 1000, static_cast<long long>(idled), percent);
  EXPECT_LT(percent, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Scales, SdlForms, ::testing::Values(1, 2));

} // namespace
} // namespace backend
