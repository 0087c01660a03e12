// Timers in virtual time: one-shot handlers, periods, restarts, unloading.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/ui_harness.h"

namespace {

struct Timed : forms::Window {
  Timed() : Window("Timed") {}
  forms::Timer t{*this, "t", 100, forms::TimerStart::Disabled};
  std::vector<backend::Millis> fired;
};

TEST(Timer, AHandlerThatDisablesItsTimerFiresOnce) {
  test_support::UiHarness h;
  auto& w = h.Make<Timed>();
  w.t.on_timer = [&] {
    w.t.set_enabled(false);
    w.fired.push_back(h.Now());
  };
  w.on_load = [&] { w.t.set_enabled(true); };
  h.Start(w);
  h.RunFor(1000);
  EXPECT_EQ(w.fired, (std::vector<backend::Millis>{100}));
  // Enabled again, it fires once more, one interval later.
  w.t.set_enabled(true);
  h.RunFor(1000);
  EXPECT_EQ(w.fired, (std::vector<backend::Millis>{100, 1100}));
}

TEST(Timer, FiresEveryIntervalAndRestartsWhenSet) {
  test_support::UiHarness h;
  auto& w = h.Make<Timed>();
  w.t.on_timer = [&] { w.fired.push_back(h.Now()); };
  w.t.set_enabled(true); // before load: counts from the load
  h.Start(w);
  h.RunFor(350);
  EXPECT_EQ(w.fired, (std::vector<backend::Millis>{100, 200, 300}));
  w.t.set_interval(200); // at 350: next at 550
  h.RunFor(300);
  w.t.set_enabled(true); // at 650: restarts, next at 850
  h.RunFor(250);
  EXPECT_EQ(w.fired, (std::vector<backend::Millis>{100, 200, 300, 550, 850}));
}

TEST(Timer, ZeroIntervalNeverFiresAndUnloadStopsIt) {
  test_support::UiHarness h;
  auto& w = h.Make<Timed>();
  auto& other = h.Make<Timed>();
  w.t.on_timer = [&] { w.fired.push_back(h.Now()); };
  w.t.set_interval(0);
  w.t.set_enabled(true);
  h.Start(w);
  h.Call([&] { other.Show(); }); // keeps the program running once w goes
  h.RunFor(1000);
  EXPECT_TRUE(w.fired.empty());
  w.t.set_interval(100);
  h.RunFor(250);
  EXPECT_EQ(w.fired.size(), 2u);
  h.Call([&] { w.Unload(); });
  EXPECT_FALSE(w.t.enabled());
  h.RunFor(1000);
  EXPECT_EQ(w.fired.size(), 2u);
}

// A handler that pumps is not re-entered by its own timer.
TEST(Timer, IsNotReenteredWhileItsHandlerPumps) {
  test_support::UiHarness h;
  auto& w = h.Make<Timed>();
  int depth = 0, deepest = 0, runs = 0;
  w.t.on_timer = [&] {
    ++runs;
    deepest = std::max(deepest, ++depth);
    for (int i = 0; i < 5; ++i) {
      forms::Sleep(100);
      forms::DoEvents();
    }
    --depth;
  };
  w.t.set_enabled(true);
  h.Start(w);
  h.RunFor(2000);
  EXPECT_EQ(deepest, 1);
  EXPECT_GE(runs, 3);
}

// The loop blocks until the next deadline: no busy waiting, no early wake.
TEST(Timer, TheLoopSleepsUntilTheDeadline) {
  test_support::UiHarness h;
  auto& w = h.Make<Timed>();
  w.t.set_interval(5000);
  w.t.on_timer = [&] { w.fired.push_back(h.Now()); };
  w.t.set_enabled(true);
  int waits = 0;
  h.Start(w);
  auto hook = h.backend().idle_hook;
  h.backend().idle_hook = [&](backend::Millis d) {
    ++waits;
    hook(d);
  };
  h.RunFor(20000);
  EXPECT_EQ(w.fired.size(), 4u);
  EXPECT_LE(waits, 12); // a few waits per firing, not one per millisecond
}

TEST(Timer, AHeldTimerKeepsTheTimeItHadLeft) {
  test_support::UiHarness h;
  auto& w = h.Make<Timed>();
  auto& other = h.Make<Timed>();
  w.t.on_timer = [&] {
    w.t.set_enabled(false);
    w.fired.push_back(h.Now());
  };
  w.t.set_interval(1000);
  w.t.set_enabled(true);
  h.Start(w);
  h.RunFor(300);
  w.t.Hold();
  h.RunFor(5000);
  EXPECT_TRUE(w.fired.empty());
  w.t.Release(); // at 5300: 700 left
  h.RunFor(1000);
  EXPECT_EQ(w.fired, (std::vector<backend::Millis>{6000}));
  EXPECT_EQ(w.t.interval(), 1000);

  // Enabled while held: a full countdown from the release.
  w.t.Hold();
  w.t.set_enabled(true);
  h.RunFor(2000);
  w.t.Release(); // at 8300
  h.RunFor(2000);
  EXPECT_EQ(w.fired, (std::vector<backend::Millis>{6000, 9300}));

  // Disabled while held: nothing at the release. Unloading forgets the hold.
  w.t.set_enabled(true);
  w.t.Hold();
  w.t.set_enabled(false);
  w.t.Release();
  h.RunFor(2000);
  EXPECT_EQ(w.fired.size(), 2u);
  h.Call([&] { other.Show(); });
  w.t.Hold();
  h.Call([&] { w.Unload(); });
  EXPECT_FALSE(w.t.held());
}

} // namespace
