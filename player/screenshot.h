// A screenshot of the player window's picture, at the scale the window is
// presented at (its text as sharp as on the screen), saved as PNG in the
// user's pictures folder. The outcome is told once: a notice the player
// sees, and on failure one report line.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/media/screenshot_file.h"

namespace player {

class Notice;

// The window's client area as 0x00RRGGBB rows, each pixel enlarged `scale`
// times and its text drawn sharp at that scale, as the screen shows it.
std::vector<std::uint32_t> CaptureWindow(forms::Window& window, int scale, int* width, int* height);

media::SavedScreenshot TakeScreenshot(forms::Window& window, Notice& notice);

} // namespace player
