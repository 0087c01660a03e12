// Hiding the message band (and the balloon marker over the stage) to look
// at the picture. What was shown comes back exactly as it was; the story is
// held meanwhile (Comforts), so nothing changes underneath.
#pragma once

#include <vector>

#include "platform/forms/forms.h"

namespace player {

class Form1;

class BandHiding {
public:
  explicit BandHiding(Form1& form) : form_(form) {}
  void Hide();
  void Show();
  bool hidden() const { return hidden_; }

private:
  Form1& form_;
  bool hidden_ = false;
  std::vector<forms::Control*> was_shown_;
};

} // namespace player
