#include "dialogs/install.h"

#include <utility>

#include "dialogs/form3.h"

namespace dialogs {

player::Services PlayerServices(Form2& settings, media::SoundService* sound) {
  return PlayerServices([&settings]() -> Form2& { return settings; }, sound);
}

player::Services PlayerServices(std::function<Form2&()> settings, media::SoundService* sound) {
  return {
      // An open dialog is not opened twice: Open then waits for it to close.
      .show_settings = [settings = std::move(settings)](forms::Window& owner) { settings().Open(owner); },
      .ask_hero_name = [](std::int16_t hero, forms::Window& player_window) { AskHeroName(hero, player_window); },
      .sound = sound,
  };
}

} // namespace dialogs
