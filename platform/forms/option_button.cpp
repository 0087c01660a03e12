/*
 * Draws a round option mark with a caption and keeps at most one button of a group on when one is
 * chosen. Clicks and the Space key both go through set_value, which switches off the siblings
 * before it raises on_click.
 */
#include "platform/forms/controls.h"
#include "platform/forms/paint.h"
#include "platform/forms/window.h"

namespace forms {

OptionButton::OptionButton(ParentRef parent, std::string name, int left, int top, int width, int height)
    : Control(parent, std::move(name), left, top, width, height) {}

void OptionButton::set_value(bool on) {
  // Choosing the button that is already on stops here, so on_click is not raised again.
  if (on == value_) return;
  value_ = on;
  Invalidate();
  if (!on) return;
  // The group is the parent's children or, without a parent, the window's controls.
  const auto& group = parent() ? parent()->children() : window().controls();
  for (Control* c : group)
    if (auto* o = dynamic_cast<OptionButton*>(c); o && o != this && o->value_) {
      o->value_ = false;
      o->Invalidate();
    }
  // Called through a copy, so a handler may reassign on_click while it runs.
  if (auto f = on_click) f();
}

void OptionButton::HandleClick() { set_value(true); }

bool OptionButton::HandleKeyDown(int& key, int) {
  if (key != key::Space) return false;
  set_value(true);
  return true;
}

void OptionButton::set_caption(std::u16string text) { Restyle(caption_, std::move(text)); }

void OptionButton::set_font(const gdi::FontSpec& spec) {
  font_.set(spec);
  Invalidate();
}

void OptionButton::set_fore_color(Colour c) { Restyle(fore_color_, c); }

void OptionButton::set_back_color(Colour c) { Restyle(back_color_, c); }

// A 12-pixel round mark: rows of the circle's outline and fill, as spans.
static void Mark(PaintContext& pc, int x, int y, bool selected, bool enabled) {
  // Half the width of each row: row 0 has 2 and covers x + 4 to x + 7, row 4 has 6 and covers all
  // 12 pixels.
  static constexpr int kHalf[12] = {2, 4, 5, 5, 6, 6, 6, 6, 5, 5, 4, 2};
  for (int row = 0; row < 12; ++row) {
    const int half = kHalf[row];
    pc.Fill({x + 6 - half, y + row, 2 * half, 1}, gdi::RGB(128, 128, 128));
    // The fill leaves one grey pixel at either end; rows 0 and 11 stay grey and close the ring.
    if (row > 0 && row < 11)
      pc.Fill({x + 7 - half, y + row, 2 * half - 2, 1}, enabled ? gdi::RGB(255, 255, 255) : gdi::RGB(212, 208, 200));
  }
  if (selected)
    for (int row = 4; row < 8; ++row) {
      const int half = row == 4 || row == 7 ? 1 : 2;
      pc.Fill({x + 6 - half, y + row, 2 * half, 1}, gdi::RGB(0, 0, 0));
    }
}

void OptionButton::Paint(PaintContext& pc) {
  pc.Fill({0, 0, width(), height()}, back_color_);
  Mark(pc, 1, (height() - 12) / 2, value_, is_enabled());
  const Colour colour = is_enabled() ? fore_color_ : gdi::RGB(128, 128, 128);
  pc.Text(caption_, {17, 0, width() - 17, height()}, font_.handle(), colour,
          gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_LEFT);
  if (has_focus()) pc.Line({16, 0, width() - 16, height()}, gdi::RGB(128, 128, 128));
}

} // namespace forms
