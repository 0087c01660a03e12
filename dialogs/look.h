// What the front-end windows share: their artwork from the runnable folder's
// art/, the program icon, and the dialog font in its sizes.
#pragma once

#include <string_view>

#include "platform/forms/types.h"
#include "platform/forms/window.h"
#include "platform/gdi/gdi.h"
#include "platform/media/picture.h"

namespace dialogs {

// art/<file> below the application folder. A missing or broken file gives the
// empty picture (one line on standard error naming it): the window still opens.
media::Picture LoadArt(std::string_view file);
// The program icon (art/icon.ico) in both sizes; empty when the file is missing.
forms::WindowIcon ProgramIcon();

// The front end's windows: no title bar (empty caption, no control box), a
// fixed dialog frame, centred on the screen, the program icon, and
// art/<background> as the background picture.
void SetUpTitlelessWindow(forms::Window& window, int width, int height, std::string_view background);

enum class Weight { Normal, Bold };
// "ＭＳ Ｐゴシック" at `points`.
gdi::FontSpec GothicFont(double points, Weight weight);

// The front end's fixed colours.
inline constexpr gdi::COLORREF kDarkGreen = gdi::RGB(0, 64, 0);
inline constexpr gdi::COLORREF kPaleGreen = gdi::RGB(188, 245, 193);

} // namespace dialogs
