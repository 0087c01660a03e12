// The application: the event loop, modal loops, the pump, timers, message
// boxes, sleeping and ending. One Application exists at a time, made by main
// (or by the test harness) over a backend; the free functions below act on
// it: main makes one over its backend and runs the first window (see
// tests/platform/forms/header_examples_test.cpp, compiled and run).
//
// Loops never spin: with nothing due they block in Backend::WaitEvent until
// the next event or timer deadline. Everything runs on one thread.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/backend.h"

namespace forms {

class Window;

struct Version {
  int major = 0, minor = 0, revision = 0;
};

class Application {
public:
  explicit Application(backend::Backend& backend);
  ~Application(); // unloads what is still loaded
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The one that exists; asserts there is one.
  static Application& Current();
  static bool Exists();
  backend::Backend& backend() { return backend_; }

  // Shows `first` modeless and runs the loop until End() or until no window
  // is loaded.
  void Run(Window& first);
  // Loads and shows `window` above `owner` and runs a nested loop until it
  // has been unloaded; meanwhile other windows take no input (their timers
  // still fire, their exposures are still painted). Asked for a window that
  // is already open, it opens no second copy: it waits in a nested loop
  // until that one is unloaded, then returns. Returns at once while ending.
  void ShowModal(Window& window, Window* owner = nullptr);
  // The pump: paints what is pending, runs the events queued now and the
  // timers due now, once; never blocks.
  void DoEvents();
  // A modal box with `text`, the title `title` and an OK button, above the
  // window that takes input now.
  void MsgBox(std::u16string_view text, std::u16string_view title);
  // Pauses the thread through the backend (virtual time in headless runs);
  // no event runs meanwhile.
  void Sleep(int ms);
  backend::Millis Now();
  // Ends the program at once: unloads every window (the newest first)
  // without running on_unload, and leaves every loop: Run and all ShowModal
  // calls return; later ShowModal and MsgBox calls return at once.
  void End();
  bool ending() const { return ending_; }
  // Runs once as End begins, before any window goes: what must be kept of
  // a window that the end unloads without its on_unload.
  std::function<void()> before_end;
  // Runs `task` from the loop at its next turn, like an event (a pump runs
  // it too). Tests use it to run code on the program's thread.
  void Post(std::function<void()> task);

  // Loaded windows, oldest first; the modal stack, innermost last.
  const std::vector<Window*>& windows() const { return windows_; }
  const std::vector<Window*>& modal_stack() const { return modal_; }
  // The window that takes input now: the innermost modal window, or nullptr
  // when none is modal (then every loaded window does).
  Window* input_window() const;
  Window* FindWindow(backend::WindowId id) const;
  Window* FindWindow(std::string_view name) const; // newest first

  // Runs the loop until done() holds or the program ends. done() is asked
  // again before each wait: a timer that unloads the last window (or the
  // window a modal loop waits for) ends the loop at once instead of leaving
  // it waiting for an event that no window is left to take.
  template <class Pred>
  void RunUntil(Pred done) {
    while (!ending_ && !done()) {
      RunReady();
      if (ending_ || done()) return;
      WaitAndRun();
    }
  }

private:
  friend class Window;
  // One turn of the loop: what is ready now (posted tasks, due timers,
  // painting), then a wait for the next event or timer deadline.
  void RunReady();
  void WaitAndRun();
  void RunPosted();
  backend::Millis NextDeadline() const;
  void Dispatch(const backend::Event& e);
  void RunDueTimers();
  void PaintAll();
  void WindowLoaded(Window* w);
  void WindowUnloaded(Window* w);

  backend::Backend& backend_;
  std::vector<Window*> windows_;
  std::vector<Window*> modal_;
  std::deque<std::function<void()>> posted_;
  bool ending_ = false;
};

// ---- the same on the current application ----
void Run(Window& first);
void ShowModal(Window& window, Window* owner = nullptr);
void DoEvents();
void MsgBox(std::u16string_view text, std::u16string_view title);
void Sleep(int ms);
void End();
// The program's major, minor and revision numbers (the project version).
Version AppVersion();

} // namespace forms
