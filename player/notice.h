// A short line over the stage's top-left corner that tells the player what
// a key did (volume, a screenshot, self-voicing) and goes after a moment.
#pragma once

#include <string>

#include "platform/forms/forms.h"

namespace player {

class Notice {
public:
  static constexpr int kShownMs = 2000;
  explicit Notice(forms::Window& form);
  // For kShownMs, or until Hide when `until_hidden`.
  void Show(const std::u16string& text, bool until_hidden = false);
  void Hide();
  bool shown() const { return label.visible(); }

  forms::Label label;
  forms::Timer tm_Notice;
};

} // namespace player
