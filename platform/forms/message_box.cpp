#include "platform/forms/message_box.h"

#include <algorithm>

#include "platform/forms/paint.h"

namespace forms {

MessageBoxWindow::MessageBoxWindow(std::u16string text, std::u16string title)
    : Window("MsgBox"), text_(std::move(text)) {
  set_caption(std::move(title));
  set_border_style(WindowBorder::FixedDialog);
  set_show_in_taskbar(false);
  set_start_position(StartPosition::CenterScreen);
  set_back_color(gdi::SystemColour(gdi::COLOR_BTNFACE));
  set_key_preview(true);

  constexpr int kMargin = 16, kButtonW = 88, kButtonH = 25;
  label_.set_caption(text_);
  const TextLook look; // the label's own font: the default
  const TextSize s = MeasureText(text_, look.handle(), 0);
  const int text_w = std::clamp(s.width, 1, 600);
  const TextSize wrapped = MeasureText(text_, look.handle(), gdi::DT_WORDBREAK, text_w);
  // Wide enough for the title too, in a title bar that also holds the
  // desktop's icon and buttons and may use a larger font than ours.
  gdi::FontSpec bold = DefaultFont();
  bold.weight = gdi::FW_BOLD;
  TextLook title_look;
  title_look.set(bold);
  const int title_w = MeasureText(caption(), title_look.handle(), 0).width;
  constexpr int kTitleBarExtras = 120; // icon, minimise and close boxes, padding
  const int client_w =
      std::max({text_w + 2 * kMargin, kButtonW + 2 * kMargin, std::min(title_w * 3 / 2 + kTitleBarExtras, 800)});
  label_.Move(kMargin, kMargin, text_w, wrapped.height);
  label_.set_back_style(BackStyle::Transparent);
  ok_.set_caption(u"OK");
  ok_.set_default(true);
  ok_.Move((client_w - kButtonW) / 2, kMargin * 2 + wrapped.height, kButtonW, kButtonH);
  set_client_size(client_w, ok_.top() + kButtonH + kMargin / 2 + 4);
  ok_.on_click = [this] { Unload(); };
  on_key_down = [this](int& key, int) {
    if (key == key::Return || key == key::Space || key == key::Escape) {
      key = 0;
      Unload();
    }
  };
}

} // namespace forms
