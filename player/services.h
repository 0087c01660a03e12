// What the player asks for but does not own: the settings dialog, the
// name-entry dialog and the sound output. One set, put in place once (main at
// start, a test in its fixture) and read by the player. Left empty, a dialog
// does nothing and no sound plays.
//
//   player::ServicesScope services({
//       .show_settings = [&](forms::Window& owner) { settings.Open(owner); },
//       .ask_hero_name = [](std::int16_t hero, forms::Window& w) { dialogs::AskHeroName(hero, w); },
//       .sound = &mixer,
//   });
#pragma once

#include <cstdint>
#include <functional>

#include "platform/forms/window.h"
#include "platform/media/sound.h"

namespace player {

// Shows the settings dialog modally above `owner` and returns once it has
// been closed, its choices stored. When the dialog is already open (opened
// from the stage while a timer resumed reading), the hook must wait for that
// one to close instead of opening a second; the toolkit's modal show does so.
using SettingsDialogHook = std::function<void(forms::Window& owner)>;
// Asks the reader for hero 1's or hero 2's name, modally, placed over the
// player window; returns once the dialog has stored the name.
using HeroNameHook = std::function<void(std::int16_t hero, forms::Window& player_window)>;

struct Services {
  SettingsDialogHook show_settings;     // empty: the stage click does nothing
  HeroNameHook ask_hero_name;           // empty: the names stay as they are
  media::SoundService* sound = nullptr; // not owned; nullptr plays nothing
};

// Replaces the whole set; Services{} empties it.
void SetServices(Services services);
const Services& CurrentServices();

// Puts `services` in place for its lifetime and empties the set when it
// ends, so no hook outlives the dialog or mixer it refers to.
class ServicesScope {
public:
  explicit ServicesScope(Services services) { SetServices(std::move(services)); }
  ~ServicesScope() { SetServices({}); }
  ServicesScope(const ServicesScope&) = delete;
  ServicesScope& operator=(const ServicesScope&) = delete;
};

// What the player calls.
void ShowSettingsDialog(forms::Window& owner);
void AskHeroName(std::int16_t hero, forms::Window& player_window);
media::SoundService* SoundService();

} // namespace player
