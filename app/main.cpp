// The program: the title menu in real windows, with the real settings store
// and sound. It ends by the menu's End (or the desktop's quit).
#include <memory>

#include "app/end_on_close.h"
#include "app/form0.h"
#include "dialogs/form2.h"
#include "dialogs/install.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/forms/forms.h"
#include "player/dialog_hooks.h"

int main() {
  std::unique_ptr<backend::SdlBackend> sdl = backend::SdlBackend::Open();
  if (!sdl) return 1; // no display; Open said why
  app::Form0* title = nullptr;
  app::EndOnCloseBackend desktop(*sdl, [&title] { return title ? title->native_id() : 0; });
  forms::Application application(desktop);

  player::SetSoundService(&sdl->Sound());
  // One settings dialog for the whole run, made when it is first opened: the
  // title menu shows sooner without building its controls and fonts.
  std::unique_ptr<dialogs::Form2> settings;
  dialogs::InstallDialogs([&settings]() -> dialogs::Form2& {
    if (!settings) settings = std::make_unique<dialogs::Form2>();
    return *settings;
  });

  app::Form0 menu;
  title = &menu;
  application.Run(menu);

  player::SetShowSettingsDialog({});
  player::SetAskHeroName({});
  player::SetSoundService(nullptr);
  return 0;
}
