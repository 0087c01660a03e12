/*
 * Shows SDL's error box with no parent window, turning its zero for success into true.
 */
#include "platform/backend/sdl/startup_message.h"

#include <SDL.h>

namespace backend {

bool ShowStartupMessage(const std::string& title, const std::string& text) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

} // namespace backend
