// A window's timer: fires on_timer every `interval` milliseconds while it
// is enabled and its window is loaded, also while a modal window is open
// above. Setting enabled or interval restarts the countdown; a handler may
// disable its own timer (the one-shot pattern). A timer is not re-entered:
// while its handler runs (and pumps) it does not fire again. An interval of
// 0 never fires. Unloading the window disables it.
#pragma once

#include <functional>
#include <string>

#include "platform/backend/backend.h"
#include "platform/forms/control.h"

namespace forms {

// Whether a timer counts down from its construction.
enum class TimerStart { Enabled, Disabled };

class Timer : public Component {
public:
  Timer(Window& window, std::string name, int interval_ms = 0, TimerStart start = TimerStart::Enabled);
  ~Timer() override;

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  int interval() const { return interval_; }
  void set_interval(int ms);
  std::function<void()> on_timer;

  // The next firing time in backend time, or -1 when it will not fire.
  backend::Millis deadline() const;

  // Freezes the countdown: a held timer does not fire, and Release goes on
  // with the time that was left (enabling or setting the interval meanwhile
  // starts a full countdown at Release). The interval is not changed.
  void Hold();
  void Release();
  bool held() const { return held_; }

private:
  friend class Application;
  friend class Window;
  void Restart();
  void Fire(); // called by the loop when due

  int interval_;
  bool enabled_;
  bool running_handler_ = false;
  backend::Millis due_ = -1;
  bool held_ = false;
  backend::Millis left_ = -1; // while held: the countdown left, -1 none
};

} // namespace forms
