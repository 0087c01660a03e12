#include "platform/forms/timer.h"

#include "platform/forms/application.h"
#include "platform/forms/window.h"

namespace forms {

Timer::Timer(Window& window, std::string name, int interval_ms, bool enabled)
    : Component(window, std::move(name)), interval_(interval_ms), enabled_(enabled) {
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
  if (enabled_ && interval_ > 0 && window().is_loaded() && Application::Exists())
    due_ = Application::Current().Now() + interval_;
  else due_ = -1;
}

void Timer::Fire() {
  due_ = Application::Current().Now() + interval_;
  running_handler_ = true;
  if (auto f = on_timer) f();
  running_handler_ = false;
}

} // namespace forms
