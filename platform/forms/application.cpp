#include "platform/forms/application.h"
#include "platform/io/end_signals.h"

#include <malloc.h>

#include <algorithm>
#include <cassert>

#include "platform/forms/control.h"
#include "platform/forms/message_box.h"
#include "platform/forms/timer.h"
#include "platform/forms/window.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"
#include "platform/io/settings.h"

namespace forms {

namespace {
Application* g_current = nullptr;
// Events taken by one pump at most, so a flood cannot hold it forever.
constexpr int kPumpLimit = 4096;
} // namespace

Application::Application(backend::Backend& backend) : backend_(backend) {
  assert(!g_current && "one Application at a time");
  g_current = this;
  // A settings write waiting for another process's lock sleeps on our clock.
  io::SetSettingsLockWait(io::kLockWaitMs, [this](int ms) { backend_.Sleep(ms); });
  // Enlarged from the start: every text drawn is kept to be drawn again sharp.
  if (backend.Scale() >= 2) gdi::KeepTextForScaling(true);
}

Application::~Application() {
  ending_ = true;
  std::vector<Window*> left = windows_;
  for (auto it = left.rbegin(); it != left.rend(); ++it)
    if (std::find(windows_.begin(), windows_.end(), *it) != windows_.end()) (*it)->ReleaseAll();
  io::SetSettingsLockWait(io::kLockWaitMs, {});
  g_current = nullptr;
}

Application& Application::Current() {
  assert(g_current && "no forms::Application exists");
  return *g_current;
}

bool Application::Exists() { return g_current != nullptr; }

backend::Millis Application::Now() { return backend_.Now(); }

void Application::WindowLoaded(Window* w) { windows_.push_back(w); }

void Application::WindowUnloaded(Window* w) { std::erase(windows_, w); }

// A window stays in modal_ until its ShowModal call returns, so one already unloaded has to be
// skipped here.
Window* Application::input_window() const {
  for (auto it = modal_.rbegin(); it != modal_.rend(); ++it)
    if ((*it)->is_loaded()) return *it;
  return nullptr;
}

Window* Application::FindWindow(backend::WindowId id) const {
  // Otherwise 0 would match a loaded window that has no native window.
  if (id == 0) return nullptr;
  for (Window* w : windows_)
    if (w->native_id() == id) return w;
  return nullptr;
}

Window* Application::FindWindow(std::string_view name) const {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
    if ((*it)->name() == name) return *it;
  return nullptr;
}

void Application::Run(Window& first) {
  ending_ = false;
  first.Show();
  // Waits for every window to go, not just the first.
  RunUntil([this] { return windows_.empty(); });
}

void Application::ShowModal(Window& window, Window* owner) {
  if (ending_) return;
  // Already open (shown, or still inside its own load): no second copy;
  // the caller waits until that one has gone.
  if (window.is_loaded() && (window.is_shown() || window.loading_)) {
    RunUntil([&] { return !window.is_loaded(); });
    return;
  }
  if (!owner) owner = input_window();
  if (!owner && !windows_.empty()) owner = windows_.back();
  // A window loaded but not yet shown can itself be the last in windows_, and must not become its
  // own owner.
  if (owner == &window) owner = nullptr;
  window.owner_ = owner;
  window.modal_ = true;
  modal_.push_back(&window);
  window.Show();
  RunUntil([&] { return !window.is_loaded(); });
  std::erase(modal_, &window);
  window.modal_ = false;
  window.owner_ = nullptr;
  // The owner may have been unloaded meanwhile, but its object is still read here and so must
  // outlive this call.
  if (!ending_ && owner && owner->is_loaded() && owner->native_id()) {
    backend_.RaiseWindow(owner->native_id());
    if (Control* f = owner->focused()) f->FocusChanged(true); // its text box takes the input method back
  }
}

void Application::Post(std::function<void()> task) { posted_.push_back(std::move(task)); }

void Application::RunPosted() {
  // Counted once: if the first of two tasks posts a third, two run now and the third waits for the
  // next call. The queue is still checked for empty, since a task may drain it through End or a
  // nested pump.
  std::size_t n = posted_.size();
  while (n-- > 0 && !posted_.empty() && !ending_) {
    // Taken off the queue before it runs, because the task may change the queue.
    auto task = std::move(posted_.front());
    posted_.pop_front();
    if (task) task();
  }
}

void Application::DoEvents() {
  if (ending_) return;
  PaintAll();
  RunPosted();
  for (int i = 0; i < kPumpLimit && !ending_; ++i) {
    auto e = backend_.WaitEvent(backend_.Now());
    if (!e) break;
    Dispatch(*e);
  }
  RunDueTimers();
  PaintAll();
}

backend::Millis Application::NextDeadline() const {
  // Stays kForever when no timer is armed (a negative due_ is unarmed). A timer inside its own
  // handler is left out, since RunDueTimers would not fire it and a nested loop would wake for
  // nothing.
  backend::Millis next = backend::kForever;
  for (Window* w : windows_)
    for (Timer* t : w->timers())
      if (t->due_ >= 0 && !t->running_handler_) next = std::min(next, t->due_);
  return next;
}

void Application::RunReady() {
  // SIGTERM or SIGHUP came: the program ends as at the desktop's quit.
  if (io::TakeEndSignal()) {
    End();
    return;
  }
  RunPosted();
  RunDueTimers();
  PaintAll();
}

void Application::WaitAndRun() {
  const backend::Millis deadline = !posted_.empty() ? backend_.Now() : NextDeadline();
  // About to wait: the fonts this window needed are found by now, and the
  // memory freed with fontconfig's goes back to the system at once.
  if (deadline > backend_.Now() && gdi::ReleaseFontLookup()) malloc_trim(0);
  if (auto e = backend_.WaitEvent(deadline)) Dispatch(*e);
  RunDueTimers();
  PaintAll();
}

void Application::RunDueTimers() {
  // Read once, so a timer set again for after this moment cannot keep the loop going. With now at
  // 120, timers due at 90 and 100 fire in that order.
  const backend::Millis now = backend_.Now();
  // Fires the earliest due timer, then looks again: a handler may change
  // any timer or unload any window. A fired timer is next due after `now`.
  while (!ending_) {
    Timer* next = nullptr;
    for (Window* w : windows_)
      for (Timer* t : w->timers())
        if (t->due_ >= 0 && t->due_ <= now && !t->running_handler_ && (!next || t->due_ < next->due_)) next = t;
    if (!next) break;
    next->Fire();
  }
}

void Application::PaintAll() {
  std::vector<Window*> list = windows_;
  for (Window* w : list)
    if (std::find(windows_.begin(), windows_.end(), w) != windows_.end()) w->PaintPending();
}

void Application::Dispatch(const backend::Event& e) {
  using Kind = backend::Event::Kind;
  if (e.kind == Kind::Quit) {
    End();
    return;
  }
  Window* w = FindWindow(e.window);
  if (!w) return;
  // Only the innermost modal window takes input while one is open.
  Window* input = input_window();
  if (e.kind == Kind::FocusGained && input && input != w && input->native_id()) {
    // A window below it took the keyboard (the reader clicked it, or
    // brought the program back from the task bar): the keyboard goes on to
    // the one window that takes it.
    backend_.RaiseWindow(input->native_id());
  }
  if (e.kind == Kind::Expose || e.kind == Kind::FocusLost || e.kind == Kind::FocusGained) {
    w->Dispatch(e);
    return;
  }
  if (input && input != w) return;
  w->Dispatch(e);
}

void Application::MsgBox(std::u16string_view text, std::u16string_view title) {
  if (ending_) return;
  // The box can live on the stack because ShowModal blocks while it is open.
  MessageBoxWindow box{std::u16string(text), std::u16string(title)};
  ShowModal(box, nullptr);
}

void Application::Sleep(int ms) { backend_.Sleep(ms); }

void Application::End() {
  if (!ending_ && before_end) {
    const std::function<void()> last = std::move(before_end);
    before_end = {};
    last();
  }
  ending_ = true;
  std::vector<Window*> left = windows_;
  for (auto it = left.rbegin(); it != left.rend(); ++it)
    if (std::find(windows_.begin(), windows_.end(), *it) != windows_.end()) (*it)->ReleaseAll();
  posted_.clear();
}

// Shorthands for the current Application, which must exist.
void Run(Window& first) { Application::Current().Run(first); }
void ShowModal(Window& window, Window* owner) { Application::Current().ShowModal(window, owner); }
void DoEvents() { Application::Current().DoEvents(); }
void MsgBox(std::u16string_view text, std::u16string_view title) { Application::Current().MsgBox(text, title); }
void Sleep(int ms) { Application::Current().Sleep(ms); }
void End() { Application::Current().End(); }

Version AppVersion() {
#if defined(LN_VERSION_MAJOR) && defined(LN_VERSION_MINOR) && defined(LN_VERSION_REVISION)
  return {LN_VERSION_MAJOR, LN_VERSION_MINOR, LN_VERSION_REVISION};
#else
  return {1, 0, 0};
#endif
}

} // namespace forms
