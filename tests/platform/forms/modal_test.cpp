// Modal loops: nesting, input blocked below, timers still firing, a second
// request for an open window, and End leaving every loop.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/support/ui_harness.h"

namespace {

struct Dialog : forms::Window {
  explicit Dialog(std::string name) : Window(std::move(name)) {
    set_client_size(200, 100);
    ok.on_click = [this] { Unload(); };
  }
  forms::CommandButton ok{*this, "ok", 10, 10, 80, 25};
};

// A opens B modally from a click; B opens C. Each ShowModal returns only when
// its window has gone, innermost first.
struct Opener : forms::Window {
  Opener() : Window("Opener") {
    set_client_size(300, 200);
    open.on_click = [this] {
      log.push_back("open B");
      Dialog b("B");
      b.ok.on_click = [&b, this] {
        log.push_back("open C");
        Dialog c("C");
        c.ShowModal(&b);
        log.push_back("C returned");
        b.Unload();
      };
      b.ShowModal(this);
      log.push_back("B returned");
    };
    below.on_click = [this] { log.push_back("below clicked"); };
  }
  forms::CommandButton open{*this, "open", 10, 10, 80, 25};
  forms::CommandButton below{*this, "below", 10, 50, 80, 25};
  std::vector<std::string> log;
};

TEST(ModalLoop, NestedModalsReturnInnermostFirstAndBlockWindowsBelow) {
  test_support::UiHarness h;
  auto& a = h.Make<Opener>();
  h.Start(a);
  h.Click("open");
  ASSERT_NE(h.FindWindow("B"), nullptr);
  h.Click("B.ok");
  ASSERT_NE(h.FindWindow("C"), nullptr);
  EXPECT_EQ(h.app().input_window(), h.FindWindow("C"));

  // Clicks on the windows below go nowhere while C is open.
  h.ClickAt(a, 20, 60);
  h.ClickAt(*h.FindWindow("B"), 20, 20);
  EXPECT_EQ(a.log, (std::vector<std::string>{"open B", "open C"}));

  h.Click("C.ok");
  EXPECT_EQ(h.FindWindow("C"), nullptr);
  EXPECT_EQ(h.FindWindow("B"), nullptr);
  EXPECT_EQ(a.log, (std::vector<std::string>{"open B", "open C", "C returned", "B returned"}));
  EXPECT_EQ(h.app().input_window(), nullptr);
  h.Click("below"); // input reaches A again
  EXPECT_EQ(a.log.back(), "below clicked");
  EXPECT_FALSE(h.finished());
}

// A window below the modal ones that takes the keyboard (clicked, or the
// program brought back from the task bar) hands it on to the innermost one.
TEST(ModalLoop, TheInnermostModalWindowTakesTheKeyboardWhenOneBelowGetsIt) {
  test_support::UiHarness h;
  auto& a = h.Make<Opener>();
  h.Start(a);
  h.Click("open");
  h.Click("B.ok");
  forms::Window& b = *h.FindWindow("B");
  forms::Window& c = *h.FindWindow("C");
  auto raised = [&](forms::Window& w) { return h.backend().Find(w.native_id())->raised; };
  for (forms::Window* below : {static_cast<forms::Window*>(&a), &b}) {
    const int before_b = raised(b), before_c = raised(c);
    backend::Event focus;
    focus.kind = backend::Event::Kind::FocusGained;
    focus.window = below->native_id();
    h.backend().Push(focus);
    h.Settle();
    EXPECT_EQ(raised(c), before_c + 1) << below->name();
    EXPECT_EQ(raised(b), before_b) << below->name();
  }
  // The innermost itself taking it changes nothing.
  const int before = raised(c);
  backend::Event focus;
  focus.kind = backend::Event::Kind::FocusGained;
  focus.window = c.native_id();
  h.backend().Push(focus);
  h.Settle();
  EXPECT_EQ(raised(c), before);
  // Keys go to C, the window that takes them.
  h.Press(forms::key::Return);
  EXPECT_EQ(h.FindWindow("C"), nullptr);
}

// A timer of the window below fires while a modal dialog is open above it.
struct Ticking : forms::Window {
  Ticking() : Window("Ticking") {
    tick.on_timer = [this] { ++ticks; };
    open.on_click = [this] {
      Dialog d("D");
      d.ShowModal(this);
    };
  }
  forms::Timer tick{*this, "tick", 100};
  forms::CommandButton open{*this, "open", 0, 0, 50, 20};
  int ticks = 0;
};

TEST(ModalLoop, TimersBelowKeepFiring) {
  test_support::UiHarness h;
  auto& w = h.Make<Ticking>();
  h.Start(w);
  h.Click("open");
  ASSERT_NE(h.FindWindow("D"), nullptr);
  const int before = w.ticks;
  h.RunFor(1000);
  EXPECT_EQ(w.ticks - before, 10);
  h.Click("D.ok");
  EXPECT_EQ(h.FindWindow("D"), nullptr);
}

// Asking for a window that is already open opens no second copy: the second
// caller waits until the open one has gone.
struct Twice : forms::Window {
  Twice() : Window("Twice") {
    set_client_size(100, 100);
    again.on_timer = [this] {
      again.set_enabled(false);
      ++requests;
      dialog.ShowModal(this); // already open: waits for it
      ++returned;
    };
    open.on_click = [this] {
      again.set_enabled(true);
      dialog.ShowModal(this);
      ++returned;
    };
    dialog.on_load = [this] { ++loads; };
  }
  forms::Timer again{*this, "again", 50, forms::TimerStart::Disabled};
  forms::CommandButton open{*this, "open", 0, 0, 50, 20};
  Dialog dialog{"Dialog"};
  int requests = 0, returned = 0, loads = 0;
};

TEST(ModalLoop, ShowModalOfAnOpenWindowWaitsForIt) {
  test_support::UiHarness h;
  auto& w = h.Make<Twice>();
  h.Start(w);
  h.Click("open");
  h.RunFor(200);
  EXPECT_EQ(w.requests, 1);
  EXPECT_EQ(w.loads, 1);
  EXPECT_EQ(w.returned, 0);
  int dialogs = 0;
  for (const auto& r : h.backend().windows())
    if (r.spec.caption.empty() && !r.destroyed && r.spec.client_width == 200) ++dialogs;
  EXPECT_EQ(dialogs, 1);
  h.Click("Dialog.ok");
  EXPECT_EQ(w.returned, 2);
  EXPECT_EQ(w.loads, 1);
}

TEST(ModalLoop, EndLeavesEveryLoopAndRunReturns) {
  test_support::UiHarness h;
  auto& a = h.Make<Opener>();
  bool after_run = false;
  h.Call([&] {
    forms::Run(a);
    after_run = true;
  });
  h.Click("open");
  h.Click("B.ok");
  ASSERT_NE(h.FindWindow("C"), nullptr);
  h.Call([] { forms::End(); });
  EXPECT_TRUE(h.finished());
  EXPECT_TRUE(after_run);
  EXPECT_TRUE(h.app().windows().empty());
  EXPECT_FALSE(a.is_loaded());
  for (const auto& r : h.backend().windows()) EXPECT_TRUE(r.destroyed);
}

TEST(ModalLoop, TheCloseBoxUnloadsOnlyWhereThereIsOne) {
  test_support::UiHarness h;
  auto& a = h.Make<Dialog>("A");
  int unloads = 0;
  a.on_unload = [&] { ++unloads; };
  a.set_close_box(false);
  h.Start(a);
  h.Close(a);
  EXPECT_TRUE(a.is_loaded());
  a.set_close_box(true);
  h.Close(a);
  EXPECT_FALSE(a.is_loaded());
  EXPECT_EQ(unloads, 1);
  EXPECT_TRUE(h.finished()); // Run returns when the last window went
}

TEST(ModalLoop, TheCloseRequestHandlerDecidesWhateverTheCloseBox) {
  test_support::UiHarness h;
  auto& a = h.Make<Dialog>("A");
  int asked = 0;
  bool answer = false;
  a.on_close_request = [&] {
    ++asked;
    return answer;
  };
  h.Start(a); // it has a close box
  h.Close(a);
  EXPECT_TRUE(a.is_loaded());
  a.set_close_box(false);
  answer = true;
  h.Close(a);
  EXPECT_FALSE(a.is_loaded());
  EXPECT_EQ(asked, 2);
}

TEST(MessageBox, ShowsTextAndTitleAndReturnsOnOk) {
  test_support::UiHarness h;
  bool returned = false;
  h.Call([&] {
    forms::MsgBox(u"ルミナ Ver.1.00", u"ﾊﾞｰｼﾞｮﾝ情報");
    returned = true;
  });
  forms::MessageBoxWindow* box = h.MsgBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), u"ルミナ Ver.1.00");
  EXPECT_EQ(box->title(), u"ﾊﾞｰｼﾞｮﾝ情報");
  EXPECT_EQ(h.backend().Find(box->native_id())->spec.caption, "ﾊﾞｰｼﾞｮﾝ情報");
  EXPECT_FALSE(returned);
  h.AnswerMsgBox();
  EXPECT_TRUE(returned);
  EXPECT_EQ(h.MsgBox(), nullptr);
}

TEST(MessageBox, EnterAnswersIt) {
  test_support::UiHarness h;
  bool returned = false;
  h.Call([&] {
    forms::MsgBox(u"text", u"title");
    returned = true;
  });
  ASSERT_NE(h.MsgBox(), nullptr);
  h.Press(forms::key::Return);
  EXPECT_TRUE(returned);
}

TEST(Harness, RunUntilReportsAWaitThatCannotEnd) {
  test_support::UiHarness h;
  auto& a = h.Make<Dialog>("A");
  h.Start(a);
  bool result = true;
  EXPECT_NONFATAL_FAILURE(result = h.RunUntil([] { return false; }, 5000, "the impossible"), "the impossible");
  EXPECT_FALSE(result);
  EXPECT_EQ(h.Now(), 5000); // the reaper's virtual time passed
  const std::vector<std::string> shots = h.SaveScreenshots("check");
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(shots[0]));
  std::filesystem::remove(shots[0]);
}

TEST(Harness, ReportsAProgramThatNeverSettles) {
  test_support::UiHarness h;
  auto& a = h.Make<Dialog>("A");
  h.Start(a);
  // An endless pump loop, as a wait written without a timer would be.
  EXPECT_NONFATAL_FAILURE(h.Call([&] {
    while (a.is_loaded()) {
      forms::Sleep(1000);
      forms::DoEvents();
    }
  }),
                          "did not settle");
  EXPECT_GE(h.Now(), test_support::UiHarness::kSettleLimit);
  // Ending the program (as the harness does when it goes) ends the loop.
  h.Stop();
  EXPECT_TRUE(h.finished());
}

TEST(Version, IsTheProjectVersion) {
  const forms::Version v = forms::AppVersion();
  EXPECT_EQ(v.major, 1);
  EXPECT_EQ(v.minor, 0);
  EXPECT_EQ(v.revision, 0);
}

} // namespace
