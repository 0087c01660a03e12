/*
 * Keeps one process-wide copy of each hook and forwards the player's calls to it. An empty hook is
 * skipped, so the caller carries on at once; a setter replaces whatever was stored before.
 */
#include "player/dialog_hooks.h"

#include <utility>

namespace player {
namespace {

SettingsDialogHook g_settings_dialog;
HeroNameHook g_hero_name;
media::SoundService* g_sound = nullptr;

} // namespace

void SetShowSettingsDialog(SettingsDialogHook hook) { g_settings_dialog = std::move(hook); }
void SetAskHeroName(HeroNameHook hook) { g_hero_name = std::move(hook); }
void SetSoundService(media::SoundService* service) { g_sound = service; }

void ShowSettingsDialog(forms::Window& owner) {
  if (g_settings_dialog) g_settings_dialog(owner);
}

void AskHeroName(std::int16_t hero, forms::Window& player_window) {
  if (g_hero_name) g_hero_name(hero, player_window);
}

media::SoundService* SoundService() { return g_sound; }

} // namespace player
