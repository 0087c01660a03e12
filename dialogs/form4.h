// Form4: the chapter select. One button for each chapter the stored progress
// has reached (chapters 1 to 4 and the epilogue) replays it in the player;
// BACK returns to the title menu.
#pragma once

#include "platform/forms/forms.h"

namespace dialogs {

class Form4 : public forms::Window {
public:
  Form4();

  // Shows the buttons of the chapters reached; never hides one.
  void ShowUnlockedChapters();

  // Elements 0..4 start chapters 1..5, element 5 is BACK.
  forms::ControlArray<forms::CommandButton> Command1{*this, "Command1", 6};

private:
  void Command1_Click(int index);
};

} // namespace dialogs
