// The player's seams to what other areas supply: the settings dialog, the
// name-entry dialog and the sound service. main sets them at start; tests
// set doubles. Until set, the dialogs do nothing and no sound plays.
//
//   player::SetShowSettingsDialog([](forms::Window& owner) { Form2 f; f.ShowModal(&owner); });
//   player::SetAskHeroName([](std::int16_t hero, forms::Window& w) { dialogs::AskHeroName(hero, w); });
//   player::SetSoundService(&mixer);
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

void SetShowSettingsDialog(SettingsDialogHook hook); // an empty hook goes back to doing nothing
void SetAskHeroName(HeroNameHook hook);
// Not owned; nullptr plays nothing.
void SetSoundService(media::SoundService* service);

// What the player calls.
void ShowSettingsDialog(forms::Window& owner);
void AskHeroName(std::int16_t hero, forms::Window& player_window);
media::SoundService* SoundService();

} // namespace player
