// The pump: events and timers running in the middle of a long operation,
// and a window unloaded while an operation of its own pumps.
#include <gtest/gtest.h>

#include "tests/support/ui_harness.h"

namespace {

// A typewriter-like operation: draws a step, refreshes, sleeps, pumps.
struct Writer : forms::Window {
  Writer() : Window("Writer") {
    set_client_size(200, 100);
    start.on_click = [this] { Write(); };
    other.on_click = [this] { clicks_at.push_back(steps); };
  }
  void Write() {
    for (int i = 0; i < 20; ++i) {
      ++steps;
      surface.RefreshNow();
      forms::Sleep(50);
      forms::DoEvents();
      if (!is_loaded()) {
        abandoned = true;
        return;
      }
    }
    finished = true;
  }
  forms::CommandButton start{*this, "start", 0, 0, 50, 20};
  forms::CommandButton other{*this, "other", 60, 0, 50, 20};
  forms::PictureBox surface{*this, "surface", 0, 30, 100, 50};
  int steps = 0;
  bool finished = false, abandoned = false;
  std::vector<int> clicks_at;
};

TEST(Pump, RunsAClickInTheMiddleOfAnOperation) {
  test_support::UiHarness h;
  auto& w = h.Make<Writer>();
  h.Start(w);
  h.Click("start", test_support::UiHarness::Then::Return);
  ASSERT_TRUE(h.RunUntil([&] { return w.steps >= 5; }, 10000, "step 5"));
  EXPECT_FALSE(w.finished);
  h.Click("other");
  ASSERT_TRUE(h.RunUntil([&] { return w.finished; }, 10000, "the end of the operation"));
  ASSERT_EQ(w.clicks_at.size(), 1u);
  EXPECT_GE(w.clicks_at[0], 5);
  EXPECT_LT(w.clicks_at[0], 20);
}

TEST(Pump, AWindowClosedDuringItsOwnOperationIsNotTouchedAgain) {
  test_support::UiHarness h;
  auto& keeper = h.Make<forms::Window>("Keeper"); // keeps the program running
  auto& w = h.Make<Writer>();
  h.Start(keeper);
  h.Call([&] { w.Show(); });
  h.Click("Writer.start", test_support::UiHarness::Then::Return);
  ASSERT_TRUE(h.RunUntil([&] { return w.steps >= 3; }, 10000, "step 3"));
  const backend::WindowId id = w.native_id();
  h.Close(w);
  ASSERT_TRUE(h.RunUntil([&] { return w.abandoned; }, 10000, "the operation to notice"));
  EXPECT_FALSE(w.is_loaded());
  EXPECT_LT(w.steps, 20);
  const auto* record = [&]() -> const backend::HeadlessBackend::WindowRecord* {
    for (const auto& r : h.backend().windows())
      if (r.id == id) return &r;
    return nullptr;
  }();
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->destroyed);
  const int presents = record->presents;
  // Touching the unloaded window's controls draws nothing anywhere.
  w.surface.RefreshNow();
  w.surface.Invalidate();
  h.RunFor(500);
  EXPECT_EQ(record->presents, presents);
}

} // namespace
