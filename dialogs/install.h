// Hands the player its dialogs: the one shared settings dialog and the
// name entry. main does this at start; tests that play through the dialogs too.
#pragma once

#include "dialogs/form2.h"

namespace dialogs {

void InstallDialogs(Form2& settings);

} // namespace dialogs
