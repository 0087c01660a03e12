// What the player offers beyond the game's own controls, on inputs the game
// leaves unused: message history, skip, hiding the band, screenshots,
// volume, self-voicing and the key panel. Form1 hands it every input event
// first and tells it of each message shown; it claims only inputs the game
// would ignore, and never the game's own (Space, Enter, ▼, the stage click,
// the close box) unless one of its own views is open.
//
// While the history, the hidden band or the key panel is up the story is
// held: the player's timers keep the time they had left, and a line being
// run waits at its next pump until the view closes.
#pragma once

#include "platform/forms/forms.h"
#include "player/band_hiding.h"
#include "player/game_menu_host.h"
#include "player/history.h"
#include "player/key_panel.h"
#include "player/notice.h"
#include "player/self_voicing.h"
#include "player/skip.h"

namespace player {

class Form1;

class Comforts {
public:
  explicit Comforts(Form1& form);
  ~Comforts();
  Comforts(const Comforts&) = delete;
  Comforts& operator=(const Comforts&) = delete;

  void Loaded();
  void Unloaded();
  // input_filter of Form1: true when the event was one of ours.
  bool Filter(const backend::Event& e);
  // After the placeholders were replaced: what the reader sees.
  void MessageShown(const std::u16string& speaker, const std::vector<std::u16string>& lines);
  // The reader advanced past a waiting message (Space, Enter, ▼).
  void ReaderMovedOn() { voicing.ReaderMovedOn(); }
  // At each pump of a running line: returns once the story is no longer held.
  void WaitWhileHeld();
  bool story_held() const { return history.is_open() || band.hidden() || keys.is_open() || game_menu.is_open(); }

  History history;
  Skip skip;
  BandHiding band;
  KeyPanel keys;
  Notice notice;
  SelfVoicing voicing;
  GameMenuHost game_menu; // its views lie above the others

private:
  bool Key(int key);
  bool Button(const backend::Event& e);
  bool Wheel(int notches);
  // Holds or releases the story after a view opened or closed.
  void UpdateHold();

  Form1& form_;
  bool holding_ = false;
  bool observing_ = false; // the focus observer is ours
  int swallow_up_ = 0;     // the button whose release belongs to a press we took
  Notice::Showing skip_notice_;
};

} // namespace player
