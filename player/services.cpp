#include "player/services.h"

#include <utility>

namespace player {
namespace {

Services g_services;

} // namespace

void SetServices(Services services) { g_services = std::move(services); }

const Services& CurrentServices() { return g_services; }

void ShowSettingsDialog(forms::Window& owner) {
  // A copy: the dialog may replace the set while it is open.
  if (SettingsDialogHook hook = g_services.show_settings) hook(owner);
}

void AskHeroName(std::int16_t hero, forms::Window& player_window) {
  if (HeroNameHook hook = g_services.ask_hero_name) hook(hero, player_window);
}

media::SoundService* SoundService() { return g_services.sound; }

} // namespace player
