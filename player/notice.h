// A short line over the stage's top-left corner that tells the player what
// a key did (volume, a screenshot, self-voicing) and goes after a moment.
#pragma once

#include <string>

#include "platform/forms/forms.h"

namespace player {

class Notice {
public:
  static constexpr int kShownMs = 2000;
  enum class Lasting { Moment, UntilHidden }; // kShownMs, or until Hide
  // Names one showing, so its caller can tell whether it is still up,
  // whatever the caption.
  struct Showing {
    unsigned serial = 0; // 0: none
  };

  explicit Notice(forms::Window& form);
  Showing Show(const std::u16string& text, Lasting lasting = Lasting::Moment);
  void Hide();
  bool shown() const { return label.visible(); }
  bool showing(Showing s) const { return s.serial != 0 && shown() && s.serial == current_.serial; }

  forms::Label label;
  forms::Timer tm_Notice;

private:
  Showing current_;
  unsigned shows_ = 0;
};

} // namespace player
