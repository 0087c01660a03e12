#include "player/key_panel.h"

#include <string>

namespace player {

KeyPanel::KeyPanel(forms::Window& form) : panel(form, "key_panel", 72, 40, 460, 320), form_(form) {
  panel.set_back_style(forms::BackStyle::Opaque);
  panel.set_back_color(gdi::RGB(250, 250, 244));
  panel.set_fore_color(gdi::RGB(20, 26, 44));
  panel.set_border_style(forms::Border::FixedSingle);
  panel.set_font(gdi::FontSpec{"ＭＳ Ｐゴシック", 12, gdi::FW_NORMAL, gdi::SHIFTJIS_CHARSET});
  panel.set_caption(std::u16string(kKeyPanelText));
  panel.set_visible(false);
}

void KeyPanel::Open() {
  panel.set_visible(true);
  form_.RefreshNow();
}

void KeyPanel::Close() {
  if (!panel.visible()) return;
  panel.set_visible(false);
  if (form_.is_loaded()) form_.RefreshNow();
}

} // namespace player
