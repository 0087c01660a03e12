#include "dialogs/install.h"

#include "dialogs/form3.h"
#include "player/dialog_hooks.h"

namespace dialogs {

void InstallDialogs(Form2& settings) {
  InstallDialogs([&settings]() -> Form2& { return settings; });
}

void InstallDialogs(std::function<Form2&()> settings) {
  // An open dialog is not opened twice: Open then waits for it to close.
  player::SetShowSettingsDialog([settings](forms::Window& owner) { settings().Open(owner); });
  player::SetAskHeroName([](std::int16_t hero, forms::Window& player_window) { AskHeroName(hero, player_window); });
}

} // namespace dialogs
