// The forms toolkit in one include: windows, controls, timers, the
// application's loops. See each header for its part.
#pragma once

#include "platform/forms/application.h"
#include "platform/forms/control.h"
#include "platform/forms/control_array.h"
#include "platform/forms/controls.h"
#include "platform/forms/message_box.h"
#include "platform/forms/timer.h"
#include "platform/forms/types.h"
#include "platform/forms/window.h"
