/*
 * Builds the hidden help box, sizes it to its text on each opening, and repaints the window when
 * it appears or goes. The height of 100 given at construction is replaced by Open before anything
 * shows.
 */
#include "player/key_panel.h"

#include <algorithm>
#include <string>

namespace player {

namespace {
constexpr int kPadding = 14;
constexpr int kWidth = 440;
} // namespace

KeyPanel::KeyPanel(forms::Window& form) : panel(form, "key_panel", 0, 0, kWidth, 100), form_(form) {
  panel.set_back_color(gdi::RGB(250, 250, 244));
  panel.set_fore_color(gdi::RGB(20, 26, 44));
  panel.set_border_style(forms::Border::FixedSingle);
  panel.set_font(gdi::FontSpec{"ＭＳ Ｐゴシック", 12, gdi::FW_NORMAL, gdi::SHIFTJIS_CHARSET});
  panel.set_font_transparent(true);
  panel.set_visible(false);
}

void KeyPanel::Open() {
  // Sized to its text, centred over the stage.
  gdi::RECT measure{0, 0, kWidth - 2 * kPadding, 0};
  // DT_CALCRECT measures without drawing. A text 300 high makes a panel of 300 + 28 + 4 = 332,
  // with its top at (400 - 332) / 2 = 34.
  const int text_height = gdi::DrawTextW(panel.hDC(), kKeyPanelText, &measure, gdi::DT_WORDBREAK | gdi::DT_CALCRECT);
  const int height = text_height + 2 * kPadding + 4;
  panel.Move((604 - kWidth) / 2, std::max(0, (400 - height) / 2), kWidth, height);
  panel.Cls();
  gdi::RECT r{kPadding, kPadding, panel.scale_width() - kPadding, panel.scale_height()};
  gdi::DrawTextW(panel.hDC(), kKeyPanelText, &r, gdi::DT_WORDBREAK);
  panel.set_visible(true);
  form_.RefreshNow();
}

void KeyPanel::Close() {
  if (!panel.visible()) return;
  panel.set_visible(false);
  if (form_.is_loaded()) form_.RefreshNow();
}

} // namespace player
