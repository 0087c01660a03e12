// The load page in a window of its own over the title menu: Esc, a right
// click or F9 on the menu opens it, and --continue starts there. The
// automatic save (前回の続き) is listed first and chosen; any usable slot
// may be taken. It takes the title menu's scale, as every owned window.
#pragma once

#include <optional>

#include "platform/forms/forms.h"
#include "player/save_page.h"
#include "saves/save_slots.h"

namespace app {

class ContinueWindow : public forms::Window {
public:
  ContinueWindow();

  // The save taken, once the window has closed; nullopt: gone back.
  const std::optional<saves::SaveData>& chosen() const { return chosen_; }

  player::SavePage page{*this, 605, 521};

private:
  std::optional<saves::SaveData> chosen_;
};

// The title menu's way in: with no usable automatic save it says so in a
// message box and returns nullopt; otherwise the window above, modally.
std::optional<saves::SaveData> AskWhereToContinue(forms::Window& owner);

} // namespace app
