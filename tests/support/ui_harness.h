// Driving the program's windows from a test, headless and in virtual time.
//
// The program runs on its own thread, in lock-step with the test: exactly
// one of the two runs at any moment, so a test reads and changes windows
// freely whenever it has control. The program hands control back whenever
// it waits for input (or at a pump, once a RunUntil condition holds), so a
// test can act in the middle of nested modal loops, exactly as a reader
// would.
//
//   TEST(TitleMenu, NewGameOpensThePlayer) {
//     test_support::UiHarness h;
//     auto& menu = h.Make<Form0>();          // owned by the harness
//     h.Start(menu);                         // Run(menu); back here when idle
//     h.Click("pic_new(0)");                 // in the window taking input
//     ASSERT_TRUE(h.RunUntil([&] { return h.FindWindow("Form1"); }, 1000));
//     h.RunFor(5000);                        // 5 s of virtual time
//     h.Click("Form1.main");                 // opens Form2 modally above Form1
//     ASSERT_TRUE(h.RunUntil([&] { return h.FindWindow("Form2"); }));
//     h.Click("Command1");                   // Form2's OK (Form2 takes input)
//     h.Close(*h.FindWindow("Form1"));       // the close box
//   }                                        // ~UiHarness ends the program
//
// Conventions:
// - Each injecting call (Click, MoveTo, Press, Type, Compose, Close) queues
//   the input and then Settle()s: it returns once the program blocks to
//   wait again, nothing queued and no timer due now; an operation that only
//   sleeps and pumps (a typewriter effect) runs to its end first. Timers due
//   later do not run: use RunFor or RunUntil to let virtual time pass. To
//   act in the middle of such an operation, queue with Then::Return and
//   RunUntil a condition: it is checked at every pump too.
// - Names: "main" searches the window taking input first (the innermost
//   modal one), then every loaded window, newest first; "Form1.main" names
//   the window. Control-array elements are "pic_new(0)".
// - A finder that finds nothing, a click on a hidden or off-client control,
//   and a RunUntil that times out each record a gtest failure naming it;
//   a timeout also saves a PNG of every window (see SaveScreenshots).
// - Windows: create with Make<T>() so they outlive the program thread. A
//   window built inside the program (a handler's local Form1) is owned by
//   the program as usual.
// - Code that must run on the program's thread (a procedure that shows a
//   modal dialog, say) goes through Call(), which returns when the program
//   is idle again, even if the code is still inside a modal loop.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/backend/headless_backend.h"
#include "platform/forms/forms.h"

namespace test_support {

class UiHarness {
public:
  // scale: the headless backend's presentation scale.
  explicit UiHarness(int scale = 1);
  // Ends the program (as End() does), lets its thread finish, then destroys
  // the windows made with Make.
  ~UiHarness();
  UiHarness(const UiHarness&) = delete;
  UiHarness& operator=(const UiHarness&) = delete;

  backend::HeadlessBackend& backend() { return backend_; }
  forms::Application& app() { return *app_; }

  // A window owned by the harness, destroyed only after the program ended.
  template <class T, class... Args>
  T& Make(Args&&... args) {
    auto w = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *w;
    owned_.push_back(std::move(w));
    return ref;
  }

  // ---- starting the program (one at a time) ----
  void Start(forms::Window& first);                                       // forms::Run(first)
  void StartModal(forms::Window& window, forms::Window* owner = nullptr); // ShowModal
  // Runs `fn` on the program's thread: the first time as the program itself
  // (it ends when fn returns); while a program runs, posted into its loop.
  // Returns when the program is idle again.
  void Call(std::function<void()> fn);
  bool finished() const; // the program (or the last Call as a program) has returned
  // End() and wait for the program's thread.
  void Stop();

  // ---- letting it run ----
  // Until the program waits with nothing queued and no timer due now. A
  // program that never gets there (an endless pump loop) fails the test
  // after 10 minutes of virtual time or 10 million pumps, with screenshots.
  void Settle();
  static constexpr backend::Millis kSettleLimit = 10 * 60 * 1000;
  static constexpr long kPumpLimit = 10'000'000;
  // Until `ms` of virtual time have passed (timers fire on the way).
  void RunFor(backend::Millis ms);
  // Until cond() holds, checked whenever the program waits or pumps; false
  // with a gtest failure (and screenshots) once `timeout_ms` of virtual time
  // passed, or when nothing can make it hold (no input, no timer).
  bool RunUntil(const std::function<bool()>& cond, backend::Millis timeout_ms = 60000,
                std::string_view what = "condition");
  backend::Millis Now() { return backend_.Now(); }

  // ---- finding ----
  forms::Window* FindWindow(std::string_view name) const; // loaded, newest first
  forms::Window* InputWindow() const;                     // the innermost modal, else the newest loaded
  // The control by name (see Conventions); a failure and nullptr if none.
  forms::Control* Find(std::string_view name) const;
  template <class T>
  T* Get(std::string_view name) const {
    return dynamic_cast<T*>(FindComponent(name));
  }
  forms::Component* FindComponent(std::string_view name) const;

  // ---- input ----
  // Then::Settle (the default) lets the program take the input and run
  // until it is idle; Then::Return only queues it, for the program to take
  // at its next turn (say, at a pump inside a RunUntil).
  enum class Then { Settle, Return };
  void Click(std::string_view control, Then then = Then::Settle); // at its centre
  void Click(forms::Control& control, Then then = Then::Settle);
  void ClickAt(forms::Window& window, int x, int y, Then then = Then::Settle);         // client pixels
  void ClickAtScaled(forms::Window& window, int sx, int sy, Then then = Then::Settle); // presented pixels
  void MoveTo(std::string_view control, Then then = Then::Settle);
  void MoveTo(forms::Control& control, Then then = Then::Settle);
  void MoveAt(forms::Window& window, int x, int y, Then then = Then::Settle);
  // Gives a control the keyboard focus (as a click or Tab would), so that
  // Press and Type reach it; a failure if it cannot take the focus.
  void Focus(std::string_view control);
  void Press(int key, int shift = 0, Then then = Then::Settle); // a key down to InputWindow()
  void PressOn(forms::Window& window, int key, int shift = 0, Then then = Then::Settle);
  void Type(std::u16string_view text, Then then = Then::Settle);                // committed text
  void Compose(std::u16string_view text, int cursor, Then then = Then::Settle); // the input method's composition
  void Close(forms::Window& window, Then then = Then::Settle);                  // its close box

  // ---- message boxes ----
  forms::MessageBoxWindow* MsgBox() const; // the open one, newest, or nullptr
  // Clicks its OK; a failure if none is open.
  void AnswerMsgBox();

  // ---- pictures ----
  // A PNG of every shown window in <build>/screenshots/, named after the
  // running test, the tag and the window. Returns the paths written.
  std::vector<std::string> SaveScreenshots(std::string_view tag);

private:
  enum class Turn { Test, Program };
  enum class Goal { Settle, Until, Time };
  void StartProgram(std::function<void()> body);
  void Resume();                         // hand control to the program until it yields
  void OnIdle(backend::Millis deadline); // program thread
  void Yield();                          // program thread
  void ClickPoint(forms::Window& w, int x, int y);
  void Inject(const std::function<void()>& push, Then then);
  bool PointOf(forms::Control& c, forms::Window** w, int* x, int* y);

  backend::HeadlessBackend backend_;
  std::unique_ptr<forms::Application> app_;
  std::vector<std::unique_ptr<forms::Window>> owned_;

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  Turn turn_ = Turn::Test;
  std::thread program_;
  bool program_running_ = false;
  bool stopping_ = false;
  Goal goal_ = Goal::Settle;
  const std::function<bool()>* cond_ = nullptr;
  bool cond_met_ = false;
  bool stuck_ = false;
  bool runaway_ = false; // the program ran past kSettleLimit or kPumpLimit
  backend::Millis settle_start_ = 0;
  long idle_calls_ = 0;
  void ReportRunaway();
  backend::Millis target_ = 0;
  int screenshot_count_ = 0;
};

} // namespace test_support
