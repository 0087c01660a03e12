/*
 * Keeps a timer's next firing as an absolute backend time in due_, where -1 means none. Restart
 * works it out anew after each change of settings and when the window loads; Hold turns it into
 * remaining time in left_, and Release turns it back.
 */
#include "platform/forms/timer.h"

#include <algorithm>

#include "platform/forms/application.h"
#include "platform/forms/window.h"

namespace forms {

Timer::Timer(Window& window, std::string name, int interval_ms, TimerStart start)
    : Component(window, std::move(name)), interval_(interval_ms), enabled_(start == TimerStart::Enabled) {
  window.AddTimer(this);
  Restart();
}

Timer::~Timer() { window().RemoveTimer(this); }

void Timer::set_enabled(bool on) {
  enabled_ = on;
  Restart();
}

void Timer::set_interval(int ms) {
  interval_ = ms;
  Restart();
}

backend::Millis Timer::deadline() const { return due_; }

void Timer::Restart() {
  const bool runs = enabled_ && interval_ > 0 && window().is_loaded() && Application::Exists();
  if (held_) {
    left_ = runs ? interval_ : -1;
    due_ = -1;
  } else {
    due_ = runs ? Application::Current().Now() + interval_ : -1;
  }
}

void Timer::Hold() {
  if (held_) return;
  held_ = true;
  // Due at 1000 and held at 400 leaves 600; released at 5000 it is due at 5600. An overdue timer
  // keeps 0, not a negative rest.
  left_ = due_ >= 0 && Application::Exists() ? std::max<backend::Millis>(0, due_ - Application::Current().Now()) : -1;
  due_ = -1;
}

void Timer::Release() {
  if (!held_) return;
  held_ = false;
  const bool runs = enabled_ && interval_ > 0 && window().is_loaded() && Application::Exists();
  due_ = runs && left_ >= 0 ? Application::Current().Now() + left_ : -1;
  left_ = -1;
}

void Timer::Fire() {
  // Set before the handler runs, so that a handler that disables the timer or changes its interval
  // has the last word.
  due_ = Application::Current().Now() + interval_;
  running_handler_ = true;
  if (auto f = on_timer) f();
  running_handler_ = false;
}

} // namespace forms
