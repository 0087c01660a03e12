// The program: the title menu in real windows, with the real settings store
// and sound. It ends by the menu's End (or the desktop's quit).
#include <memory>
#include <string>
#include <vector>

#include "app/form0.h"
#include "app/options.h"
#include "app/startup_check.h"
#include "dialogs/form2.h"
#include "dialogs/install.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/forms/forms.h"
#include "platform/io/end_signals.h"
#include "platform/io/whole_file.h"
#include "platform/media/sound.h"
#include "player/fullscreen_keys.h"
#include "player/jump_in.h"

int main(int argc, char** argv) {
  // A write past the file-size limit fails as on a full disk instead of
  // ending the program.
  io::IgnoreFileSizeSignal();
  // --fullscreen is in options for the feature that takes it; --help,
  // --version and a usage error end here.
  const app::Options options = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (const std::optional<int> status = app::AnswerWithoutPlaying(options)) return *status;

  // The class the desktop entry's StartupWMClass names.
  std::unique_ptr<backend::SdlBackend> sdl = backend::SdlBackend::Open(0, "lumina_nocturne");
  if (!sdl) return 1; // no display; Open said why
  forms::Application application(*sdl);
  // After SDL's own handler, which they pass the signal on to.
  io::CatchEndSignals();
  if (const int status = app::CheckStartupArt()) return status;
  // The face lookup waits until the first window has shown.
  int status = 0;
  app::CheckFaceOnceShown(&status);

  // One settings dialog for the whole run, made when it is first opened: the
  // title menu shows sooner without building its controls and fonts.
  std::unique_ptr<dialogs::Form2> settings;
  const player::ServicesScope services(dialogs::PlayerServices(
      [&settings]() -> dialogs::Form2& {
        if (!settings) settings = std::make_unique<dialogs::Form2>();
        return *settings;
      },
      &sdl->Sound()));

  player::StartFullscreen(options.fullscreen);
  if (options.chapter) {
    // A story author's jump into a chapter: the player alone, no title menu.
    player::HoldWritesForJumpIn(options.line);
    player::Form1 player;
    player::PrepareJumpIn(player, *options.chapter, options.line);
    application.Run(player);
    return status != 0 ? status : player.jump_in_failed() ? 1 : 0;
  }
  app::Form0 menu;
  if (options.continue_play) menu.ContinueOnLoad();
  application.Run(menu);
  return status;
}
