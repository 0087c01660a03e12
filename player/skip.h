// Skip: from one Tab to the next, each message shows at once and a waiting
// one advances after a short beat; a scripted wait is cut short and a sound
// the script waits for is stopped. It stops by itself at any dialog and at a
// chapter's end. Ctrl does nothing of its own: Enter with Ctrl held is Enter.
#pragma once

#include "platform/forms/forms.h"

namespace player {

class Form1;

class Skip {
public:
  static constexpr int kBeatMs = 150;

  Skip(Form1& form, std::function<bool()> story_held);

  bool active() const { return toggled_; }
  void ToggleByTab();
  void Stop();

  // A synchronous sound while skipping starts without the wait and is
  // stopped at the next beat.
  unsigned SoundFlags(unsigned flags);

  forms::Timer tm_Skip;
  // Told each time skipping starts (true) or ends (false).
  std::function<void(bool skipping)> on_change;

private:
  void Update();
  void Beat();

  Form1& form_;
  std::function<bool()> story_held_;
  bool toggled_ = false;
  bool sound_to_stop_ = false;
};

} // namespace player
