// The program: the title menu in real windows, with the real settings store
// and sound. It ends by the menu's End (or the desktop's quit).
#include <memory>
#include <string>
#include <vector>

#include "app/form0.h"
#include "app/options.h"
#include "dialogs/form2.h"
#include "dialogs/install.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/forms/forms.h"
#include "platform/media/sound.h"
#include "player/fullscreen_keys.h"

int main(int argc, char** argv) {
  // --fullscreen, --chapter and --line are in options for the features that
  // take them; --help, --version and a usage error end here.
  const app::Options options = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (const std::optional<int> status = app::AnswerWithoutPlaying(options)) return *status;

  std::unique_ptr<backend::SdlBackend> sdl = backend::SdlBackend::Open();
  if (!sdl) return 1; // no display; Open said why
  forms::Application application(*sdl);

  media::MixerSound sound([](int ms) { forms::Sleep(ms); });
  // One settings dialog for the whole run, made when it is first opened: the
  // title menu shows sooner without building its controls and fonts.
  std::unique_ptr<dialogs::Form2> settings;
  const player::ServicesScope services(dialogs::PlayerServices(
      [&settings]() -> dialogs::Form2& {
        if (!settings) settings = std::make_unique<dialogs::Form2>();
        return *settings;
      },
      &sound));

  player::StartFullscreen(options.fullscreen);
  app::Form0 menu;
  application.Run(menu);
  return 0;
}
