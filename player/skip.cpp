/*
 * Advances the script on a repeating timer while skipping is on. ToggleByTab and Stop only set
 * toggled_; Update then brings the timer in line, stops a sound left running and tells on_change.
 */
#include "player/skip.h"

#include "platform/media/sound.h"
#include "player/form1.h"
#include "player/services.h"

namespace player {

Skip::Skip(Form1& form, std::function<bool()> story_held)
    : tm_Skip(form, "tm_Skip", kBeatMs, forms::TimerStart::Disabled), form_(form), story_held_(std::move(story_held)) {
  tm_Skip.on_timer = [this] { Beat(); };
}

void Skip::ToggleByTab() {
  toggled_ = !toggled_;
  Update();
}

void Skip::Stop() {
  toggled_ = false;
  Update();
}

void Skip::Update() {
  // The timer's own state is the last one told, so a Stop when already stopped does not call
  // on_change again.
  if (active() == tm_Skip.enabled()) return;
  tm_Skip.set_enabled(active());
  if (!active() && sound_to_stop_) {
    sound_to_stop_ = false;
    if (media::SoundService* sound = SoundService()) sound->Stop();
  }
  if (on_change) on_change(active());
}

unsigned Skip::SoundFlags(unsigned flags) {
  if (!active() || flags != media::SND_SYNC) return flags;
  sound_to_stop_ = true;
  return media::SND_ASYNC;
}

void Skip::Beat() {
  if (!form_.is_loaded()) return;
  if (sound_to_stop_) {
    sound_to_stop_ = false;
    if (media::SoundService* sound = SoundService()) sound->Stop();
  }
  // Another window above (a dialog, a message box) takes the reader's attention.
  const forms::Window* input = forms::Application::Current().input_window();
  if (input && input != &form_) return Stop();
  // A held story does not end skipping: this beat passes and the next one looks again.
  if (story_held_()) return;
  if (form_.tm_Next.enabled() || form_.pic_end.visible()) return Stop();
  if (form_.lbl_Next.visible()) {
    form_.AdvanceScript();
  } else if (form_.tm_Wait.enabled()) {
    // The wait timer goes off first, so that it does not fire for a wait already cut short.
    form_.tm_Wait.set_enabled(false);
    form_.AdvanceScript();
  }
}

} // namespace player
