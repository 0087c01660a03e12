// Form5: the profile screen, opened from the title menu once the epilogue has
// been reached: a fixed text about the heroes on ruled paper, and CLOSE.
#pragma once

#include "platform/forms/forms.h"

namespace app {

inline constexpr int kProfileLines = 19;

class Form5 : public forms::Window {
public:
  Form5();

  forms::CommandButton Command1{*this, "Command1", 136, 472, 129, 25};
  forms::ControlArray<forms::Label> Label1{*this, "Label1", kProfileLines};
};

} // namespace app
