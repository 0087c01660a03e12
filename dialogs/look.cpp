/*
 * Sets up the common look of the front-end windows. SetUpTitlelessWindow gets its background and,
 * through ProgramIcon, its icon from LoadArt, which gives an empty picture when no path can be
 * resolved. GothicFont stands apart and only varies the default font.
 */
#include "dialogs/look.h"

#include <string>

#include "platform/diag/diagnostics.h"
#include "platform/io/paths.h"

namespace dialogs {

media::Picture LoadArt(std::string_view file) {
  const std::string relative = "art/" + std::string(file);
  const auto path = io::ResolveAppPath(relative);
  // Reported here because LoadPicture is never reached without a path.
  if (!path) {
    diag::Report(relative, "not a usable name below the application folder");
    return {};
  }
  return media::LoadPicture(*path);
}

forms::WindowIcon ProgramIcon() { return forms::WindowIcon::FromPicture(LoadArt("icon.ico")); }

void SetUpTitlelessWindow(forms::Window& window, int width, int height, std::string_view background) {
  window.set_caption(u"");
  window.set_close_box(false);
  window.set_border_style(forms::WindowBorder::FixedDialog);
  window.set_client_size(width, height);
  window.set_start_position(forms::StartPosition::CenterScreen);
  window.set_picture(LoadArt(background));
  window.set_icon(ProgramIcon());
}

gdi::FontSpec GothicFont(double points, Weight weight) {
  // Everything but size and weight stays as in the default font.
  gdi::FontSpec f = forms::DefaultFont();
  f.points = points;
  f.weight = weight == Weight::Bold ? gdi::FW_BOLD : gdi::FW_NORMAL;
  return f;
}

} // namespace dialogs
