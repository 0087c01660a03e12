/*
 * Shows one line at a time in a label and takes it down by the timer or by Hide. Each Show
 * replaces the last and returns a new serial, which goes stale at the next Show or at Hide.
 */
#include "player/notice.h"

namespace player {

Notice::Notice(forms::Window& form)
    : label(form, "notice", 8, 8, 10, 10), tm_Notice(form, "tm_Notice", kShownMs, forms::TimerStart::Disabled) {
  label.set_back_style(forms::BackStyle::Opaque);
  label.set_back_color(gdi::RGB(20, 26, 44));
  label.set_fore_color(gdi::RGB(255, 255, 255));
  label.set_border_style(forms::Border::FixedSingle);
  label.set_font(gdi::FontSpec{"ＭＳ Ｐゴシック", 12, gdi::FW_BOLD, gdi::SHIFTJIS_CHARSET});
  label.set_visible(false);
  tm_Notice.on_timer = [this] { Hide(); };
}

Notice::Showing Notice::Show(const std::u16string& text, Lasting lasting) {
  label.set_auto_size(true);
  label.set_caption(u" " + text + u" ");
  label.set_visible(true);
  tm_Notice.set_enabled(lasting == Lasting::Moment); // restarts the countdown
  // Incremented first, so the first serial is 1 and not the 0 that means none.
  current_ = Showing{++shows_};
  return current_;
}

void Notice::Hide() {
  tm_Notice.set_enabled(false);
  label.set_visible(false);
  current_ = Showing{};
}

} // namespace player
