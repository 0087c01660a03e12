// Hands the player its dialogs: the one shared settings dialog and the
// name entry. main does this at start; tests that play through the dialogs too.
#pragma once

#include <functional>

#include "dialogs/form2.h"

namespace dialogs {

void InstallDialogs(Form2& settings);
// The same with the settings dialog made by `settings` when it is first
// needed (one instance: `settings` gives the same dialog every time).
void InstallDialogs(std::function<Form2&()> settings);

} // namespace dialogs
