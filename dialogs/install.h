// The player's services with the real dialogs: the one shared settings
// dialog and the name entry. main uses them; so do tests that play through
// the dialogs.
#pragma once

#include <functional>

#include "dialogs/form2.h"
#include "player/services.h"

namespace dialogs {

player::Services PlayerServices(Form2& settings, media::SoundService* sound);
// The same with the settings dialog made by `settings` when it is first
// needed (one instance: `settings` gives the same dialog every time).
player::Services PlayerServices(std::function<Form2&()> settings, media::SoundService* sound);

} // namespace dialogs
