// Self-voicing: every message is spoken as it is shown (speaker, then the
// lines, names substituted), and a dialog's texts and controls as they get
// the keyboard focus. V turns it on and off; the choice is kept in the
// preferences group. Speech comes from the backend's speech service.
#pragma once

#include <string>

#include "platform/forms/forms.h"
#include "platform/media/speech.h"
#include "player/history.h"

namespace player {

class Notice;

// What is said for a message: "speaker。line line ...".
std::string SpokenMessage(const History::Entry& message);
// What is said for a control getting the focus, UTF-8; empty for none.
std::string SpokenControl(const forms::Control& control);

class SelfVoicing {
public:
  // While the speech service is still being reached, how often it is looked at.
  static constexpr int kLookMs = 250;

  SelfVoicing(forms::Window& form, Notice& notice);

  void Loaded();   // takes the stored choice
  void Unloaded(); // stops speaking
  void Toggle();   // the V key
  bool on() const { return on_; }

  // Looks at the speech service while it is being reached: one that turns
  // out missing or silent turns self-voicing off for the run, with a notice.
  forms::Timer tm_Voice;

  // Queued after what is still being said of the messages before, unless
  // the reader is skipping: then it replaces it.
  void MessageShown(const History::Entry& message, bool skipping);
  // The reader advanced: what is being said is cut short.
  void ReaderMovedOn();
  void FocusChanged(forms::Window& window, forms::Control* focused);

private:
  media::SpeechService& Speech();
  // Whether speech still goes on; tells the reader once when it went.
  bool StillThere();

  forms::Window& form_;
  Notice& notice_;
  bool on_ = false;
  bool told_unavailable_ = false;
  const forms::Window* last_window_ = nullptr;
};

} // namespace player
