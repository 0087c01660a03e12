/*
 * Runs the program on a second thread and passes control between it and the test through turn_,
 * guarded by mutex_ and signalled by cv_. A test call sets a goal, then Resume gives the program
 * the turn and blocks. On the program's thread the backend's idle hook, OnIdle, decides whether
 * the goal is reached and yields. Injected input is queued in the backend first and by default
 * settled afterwards. The goal fields are used outside the lock, which relies on the side without
 * the turn being blocked.
 */
#include "tests/support/ui_harness.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace test_support {

using backend::Millis;

UiHarness::UiHarness(int scale) {
  backend_.SetScale(scale);
  app_ = std::make_unique<forms::Application>(backend_);
  backend_.idle_hook = [this](Millis deadline) { OnIdle(deadline); };
}

// The order matters: the program's thread must end before the hook it calls is cleared, and the
// owned windows are destroyed while the Application still exists.
UiHarness::~UiHarness() {
  Stop();
  if (program_.joinable()) program_.join();
  backend_.idle_hook = nullptr;
  owned_.clear();
  app_.reset();
}

// ---- the two threads ----

void UiHarness::StartProgram(std::function<void()> body) {
  if (program_running_) {
    ADD_FAILURE() << "a program is already running in this harness";
    return;
  }
  // A program that returned by itself leaves its thread joinable, and assigning over a joinable
  // std::thread ends the process.
  if (program_.joinable()) program_.join();
  // Set before Resume is called, which returns at once when this is false.
  program_running_ = true;
  program_ = std::thread([this, body = std::move(body)] {
    {
      // The new thread holds here until Resume gives it the turn, so body does not start alongside
      // the test.
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [this] { return turn_ == Turn::Program; });
    }
    body();
    // SDL keeps per-thread data (its error text) for threads it did not
    // start; pictures decoded on this one would leave it behind.
    SDL_TLSCleanup();
    {
      std::lock_guard lock(mutex_);
      // Both change under one lock, so the Resume that wakes on the turn also sees that the
      // program has ended.
      program_running_ = false;
      turn_ = Turn::Test;
    }
    cv_.notify_all();
  });
  goal_ = Goal::Settle;
  Resume();
}

void UiHarness::Resume() {
  {
    std::unique_lock lock(mutex_);
    if (!program_running_) return;
    // Pumps and settling time are counted afresh for each Resume, so the limits apply to one test
    // call, not to the harness's whole life.
    idle_calls_ = 0;
    runaway_ = false;
    settle_start_ = backend_.Now();
    turn_ = Turn::Program;
    cv_.notify_all();
    cv_.wait(lock, [this] { return turn_ == Turn::Test; });
  }
  // OnIdle only sets the flag; the failure and its screenshots are made here, on the test's
  // thread, with the program stopped.
  if (runaway_) ReportRunaway();
}

void UiHarness::ReportRunaway() {
  std::ostringstream why;
  why << "the program did not settle: still busy after " << backend_.Now() - settle_start_ << " ms of virtual time and "
      << idle_calls_ << " pumps";
  for (const std::string& path : SaveScreenshots("runaway")) why << "\n  screenshot: " << path;
  ADD_FAILURE() << why.str();
}

// The mirror of Resume: the program gives up the turn in the middle of its wait and continues from
// this point when the test next resumes it.
void UiHarness::Yield() {
  std::unique_lock lock(mutex_);
  turn_ = Turn::Test;
  cv_.notify_all();
  cv_.wait(lock, [this] { return turn_ == Turn::Program; });
}

// On the program's thread, whenever it waits with nothing queued (deadline
// > Now()), polls (deadline <= Now()) or has just slept.
void UiHarness::OnIdle(Millis deadline) {
  // While stopping, the hook does not yield, so the Resume inside Stop comes back only once the
  // body has returned.
  if (stopping_) {
    // Ending: every wait gets a Quit, so no loop can hold on.
    if (backend_.pending() == 0) backend_.InjectQuit();
    return;
  }
  const Millis now = backend_.Now();
  const bool blocking = deadline > now;
  bool yield = false;
  // The pump limit holds for every goal, the time limit only for settling, since the other goals
  // end at target_. Exactly 600000 ms is still allowed.
  if (++idle_calls_ > kPumpLimit || (goal_ == Goal::Settle && now - settle_start_ > kSettleLimit)) {
    runaway_ = true;
    yield = true;
  }
  if (!yield) switch (goal_) {
    // A poll is not a settled program; only a wait with its deadline in the future is.
    case Goal::Settle: yield = blocking; break;
    case Goal::Time:
      // With now 100 and target_ 600, a wait until 900 would overshoot, so the clock moves to 600
      // and the test gets control. A wait until 400 is left to run, so what is due then happens
      // first.
      if (now >= target_) {
        yield = true;
      } else if (blocking && deadline > target_) {
        backend_.AdvanceClock(target_);
        yield = true;
      }
      break;
    case Goal::Until:
      // Evaluated on the program's thread while the test is blocked in Resume, so it can read
      // windows and the test's locals. It comes before the time check, so a condition that becomes
      // true right at target_ still counts.
      if (cond_ && (*cond_)()) {
        cond_met_ = true;
        yield = true;
      } else if (now >= target_) {
        yield = true;
      } else if (blocking && deadline > target_) {
        // A wait with no deadline has no timer behind it, so only input could end it; RunUntil
        // uses this to word its failure.
        stuck_ = deadline == backend::kForever;
        backend_.AdvanceClock(target_);
        yield = true;
      }
      break;
    }
  if (!yield) return;
  Yield();
  // The test may have changed timers or windows meanwhile: a blocked wait
  // must end so that the loop computes its deadline and paints afresh.
  if (blocking && backend_.pending() == 0) {
    backend::Event wake; // for no window: only ends the wait
    wake.kind = backend::Event::Kind::Expose;
    backend_.Push(wake);
  }
}

void UiHarness::Start(forms::Window& first) {
  StartProgram([this, &first] { app_->Run(first); });
}

void UiHarness::StartModal(forms::Window& window, forms::Window* owner) {
  StartProgram([this, &window, owner] { app_->ShowModal(window, owner); });
}

void UiHarness::Call(std::function<void()> fn) {
  if (!program_running_) {
    StartProgram(std::move(fn));
    return;
  }
  app_->Post(std::move(fn));
  backend::Event wake; // for no window: only ends the wait
  wake.kind = backend::Event::Kind::Expose;
  backend_.Push(wake);
  // This returns even if fn opened a modal loop, because the nested loop's wait reaches the same
  // idle hook and yields there.
  Settle();
}

bool UiHarness::finished() const {
  std::lock_guard lock(mutex_);
  return !program_running_;
}

void UiHarness::Stop() {
  if (program_running_) {
    // Set before the program gets the turn, so its next idle call already sees it. One quit is
    // queued here; OnIdle adds another whenever the queue is empty, which unwinds nested loops.
    stopping_ = true;
    backend_.InjectQuit();
    Resume();
    stopping_ = false;
  }
  if (program_.joinable()) program_.join();
}

// ---- running ----

void UiHarness::Settle() {
  goal_ = Goal::Settle;
  Resume();
}

void UiHarness::RunFor(Millis ms) {
  // The target is an absolute time, and a negative span counts as 0. With no program running, the
  // clock simply jumps there.
  target_ = backend_.Now() + std::max<Millis>(0, ms);
  if (!program_running_) {
    backend_.AdvanceClock(target_);
    return;
  }
  goal_ = Goal::Time;
  Resume();
}

bool UiHarness::RunUntil(const std::function<bool()>& cond, Millis timeout_ms, std::string_view what) {
  // A condition that already holds costs no virtual time and needs no program.
  if (cond()) return true;
  if (program_running_) {
    const Millis start = backend_.Now();
    goal_ = Goal::Until;
    cond_ = &cond;
    cond_met_ = false;
    stuck_ = false;
    target_ = start + std::max<Millis>(0, timeout_ms);
    Resume();
    // It points at the caller's function, so it must not outlive this call.
    cond_ = nullptr;
    goal_ = Goal::Settle;
    if (cond_met_) return true;
  }
  if (cond()) return true; // the program ended with it holding
  std::ostringstream why;
  why << "waited " << timeout_ms << " ms of virtual time for " << what;
  if (!program_running_) why << ", but the program ended";
  else if (stuck_) why << " with nothing left to happen (no input, no timer)";
  for (const std::string& path : SaveScreenshots("timeout")) why << "\n  screenshot: " << path;
  ADD_FAILURE() << why.str();
  return false;
}

// ---- finding ----

forms::Window* UiHarness::FindWindow(std::string_view name) const { return app_->FindWindow(name); }

forms::Window* UiHarness::InputWindow() const {
  if (forms::Window* w = app_->input_window()) return w;
  return app_->windows().empty() ? nullptr : app_->windows().back();
}

forms::Component* UiHarness::FindComponent(std::string_view name) const {
  // "Form1.main" splits at the first dot into window "Form1" and component "main". If that window
  // is not loaded the result is nullptr, with no search of the others.
  const std::size_t dot = name.find('.');
  if (dot != std::string_view::npos) {
    forms::Window* w = FindWindow(name.substr(0, dot));
    return w ? w->Find(name.substr(dot + 1)) : nullptr;
  }
  if (forms::Window* w = InputWindow())
    if (forms::Component* c = w->Find(name)) return c;
  const auto& list = app_->windows();
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (forms::Component* c = (*it)->Find(name)) return c;
  return nullptr;
}

forms::Control* UiHarness::Find(std::string_view name) const {
  // A component that is not a control fails the cast and is reported like a missing one.
  auto* c = dynamic_cast<forms::Control*>(FindComponent(name));
  if (!c) ADD_FAILURE() << "no control named \"" << name << "\" in a loaded window";
  return c;
}

// ---- input ----

void UiHarness::Inject(const std::function<void()>& push, Then then) {
  if (!program_running_) {
    ADD_FAILURE() << "input injected with no program running";
    return;
  }
  push();
  if (then == Then::Settle) Settle();
}

// Finds where to aim at a control. On failure it records why and leaves the outputs untouched, so
// callers inject nothing.
bool UiHarness::PointOf(forms::Control& c, forms::Window** w, int* x, int* y) {
  forms::Window& win = c.window();
  if (!win.is_loaded()) {
    ADD_FAILURE() << "control \"" << c.name() << "\": its window is not loaded";
    return false;
  }
  if (!c.is_shown()) {
    ADD_FAILURE() << "control \"" << c.name() << "\" is hidden";
    return false;
  }
  forms::Rect r = c.RectInWindow();
  // Clipping to each ancestor and then to the window aims at the centre of the part left over: a
  // control at x 0, 100 wide, cut to 40 by its parent, is hit at x 20.
  for (const forms::Control* p = c.parent(); p; p = p->parent()) r = forms::Intersect(r, p->ClientRectInWindow());
  r = forms::Intersect(r, {0, 0, win.client_width(), win.client_height()});
  if (forms::IsEmpty(r)) {
    ADD_FAILURE() << "control \"" << c.name() << "\" lies outside the client area";
    return false;
  }
  *w = &win;
  *x = r.x + r.width / 2;
  *y = r.y + r.height / 2;
  return true;
}

void UiHarness::Click(std::string_view control, Then then) {
  if (forms::Control* c = Find(control)) Click(*c, then);
}

void UiHarness::Click(forms::Control& control, Then then) {
  forms::Window* w = nullptr;
  int x = 0, y = 0;
  if (PointOf(control, &w, &x, &y)) ClickAt(*w, x, y, then);
}

void UiHarness::ClickAt(forms::Window& window, int x, int y, Then then) {
  Inject([&] { backend_.InjectClick(window.native_id(), x, y); }, then);
}

void UiHarness::ClickAtScaled(forms::Window& window, int sx, int sy, Then then) {
  Inject([&] { backend_.InjectClickScaled(window.native_id(), sx, sy); }, then);
}

void UiHarness::MoveTo(std::string_view control, Then then) {
  if (forms::Control* c = Find(control)) MoveTo(*c, then);
}

void UiHarness::MoveTo(forms::Control& control, Then then) {
  forms::Window* w = nullptr;
  int x = 0, y = 0;
  if (PointOf(control, &w, &x, &y)) MoveAt(*w, x, y, then);
}

void UiHarness::MoveAt(forms::Window& window, int x, int y, Then then) {
  Inject([&] { backend_.InjectMouseMove(window.native_id(), x, y); }, then);
}

void UiHarness::Focus(std::string_view control) {
  forms::Control* c = Find(control);
  if (!c) return;
  // Called directly from the test's thread while the program is blocked; the Settle below lets the
  // program react.
  c->SetFocus();
  if (!c->has_focus()) ADD_FAILURE() << "control \"" << control << "\" cannot take the focus";
  Settle();
}

void UiHarness::Press(int key, int shift, Then then) {
  forms::Window* w = InputWindow();
  if (!w) {
    ADD_FAILURE() << "a key pressed with no window loaded";
    return;
  }
  PressOn(*w, key, shift, then);
}

void UiHarness::PressOn(forms::Window& window, int key, int shift, Then then) {
  Inject(
      [&] {
        // One argument carries three modifier bits, and each mask picks out its own.
        backend_.InjectKey(window.native_id(), key, shift & forms::kShiftMask, shift & forms::kCtrlMask,
                           shift & forms::kAltMask);
      },
      then);
}

void UiHarness::Type(std::u16string_view text, Then then) {
  forms::Window* w = InputWindow();
  // The comma with void() lets the failure and the return share one statement in a void function.
  if (!w) return ADD_FAILURE() << "text typed with no window loaded", void();
  Inject([&] { backend_.InjectText(w->native_id(), forms::ToUtf8(text)); }, then);
}

void UiHarness::Compose(std::u16string_view text, int cursor, Then then) {
  forms::Window* w = InputWindow();
  if (!w) return ADD_FAILURE() << "text composed with no window loaded", void();
  Inject([&] { backend_.InjectComposition(w->native_id(), forms::ToUtf8(text), cursor); }, then);
}

void UiHarness::Close(forms::Window& window, Then then) {
  Inject([&] { backend_.InjectClose(window.native_id()); }, then);
}

// ---- message boxes ----

forms::MessageBoxWindow* UiHarness::MsgBox() const {
  const auto& list = app_->windows();
  // Searched from the back, where the newest window is, so of two open boxes the upper one is
  // answered first.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (auto* box = dynamic_cast<forms::MessageBoxWindow*>(*it)) return box;
  return nullptr;
}

void UiHarness::AnswerMsgBox() {
  forms::MessageBoxWindow* box = MsgBox();
  if (!box) {
    ADD_FAILURE() << "no message box is open";
    return;
  }
  Click(box->ok_button());
}

// ---- pictures ----

std::vector<std::string> UiHarness::SaveScreenshots(std::string_view tag) {
  namespace fs = std::filesystem;
  std::vector<std::string> paths;
  const fs::path dir = LN_SCREENSHOT_DIR;
  std::error_code ec;
  // The error_code form does not throw, so a folder that cannot be made does not interrupt the
  // failure being reported.
  fs::create_directories(dir, ec);
  std::string test = "harness";
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
    test = std::string(info->test_suite_name()) + "." + info->name();
  // Parameterized tests have slashes in their names, which would be read as folders:
  // "Stories/CheckedStoryPlays" becomes "Stories_CheckedStoryPlays".
  for (char& ch : test)
    if (ch == '/') ch = '_';
  // Raised once per call, so one call's pictures share a number and a later call in this harness
  // does not overwrite them.
  ++screenshot_count_;
  for (forms::Window* w : app_->windows()) {
    if (!w->is_shown()) continue;
    const std::string name = w->name().empty() ? "window" + std::to_string(w->native_id()) : w->name();
    const fs::path path =
        dir / (test + "-" + std::string(tag) + "-" + std::to_string(screenshot_count_) + "-" + name + ".png");
    if (backend_.SavePng(w->native_id(), path.string())) paths.push_back(path.string());
  }
  return paths;
}

} // namespace test_support
