#include <algorithm>

#include "platform/forms/controls.h"
#include "platform/forms/paint.h"

namespace forms {

VScrollBar::VScrollBar(ParentRef parent, std::string name, int left, int top, int width, int height)
    : Control(parent, std::move(name), left, top, width, height) {}

// Setting the value again pulls it into the new range; on_change follows only if that moves it.
void VScrollBar::set_min(int v) {
  min_ = v;
  set_value(value_);
}

void VScrollBar::set_max(int v) {
  max_ = v;
  set_value(value_);
}

void VScrollBar::set_value(int v) {
  // min may lie above max; the value stays between the two either way.
  const int lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (v == value_) return;
  value_ = v;
  Invalidate();
  if (auto f = on_change) f();
}

void VScrollBar::Step(int delta) {
  // The upper arrow moves toward min, the lower toward max.
  set_value(value_ + (min_ <= max_ ? delta : -delta));
}

void VScrollBar::HandleMouseDown(const MouseEvent& e) {
  Control::HandleMouseDown(e);
  if (e.button != kLeftButton) return;
  // -1 is the upper half, 1 the lower; the same number is the step.
  pressed_ = e.y < height() / 2 ? -1 : 1;
  Invalidate();
  Step(pressed_);
}

void VScrollBar::HandleMouseUp(const MouseEvent& e, bool inside) {
  pressed_ = 0;
  Invalidate();
  Control::HandleMouseUp(e, inside);
}

bool VScrollBar::HandleKeyDown(int& key, int) {
  if (key == key::Up) Step(-1);
  else if (key == key::Down) Step(1);
  else return false;
  return true;
}

enum class Pointing { Up, Down };

// A solid triangle centred in r.
static void Arrow(PaintContext& pc, const Rect& r, Pointing pointing, Colour colour) {
  const int rows = std::max(1, std::min(r.height / 2, (r.width + 1) / 4));
  const int top = r.y + (r.height - rows) / 2;
  const int cx = r.x + r.width / 2;
  for (int i = 0; i < rows; ++i) {
    const int half = pointing == Pointing::Up ? i : rows - 1 - i;
    pc.Fill({cx - half, top + i, 2 * half + 1, 1}, colour);
  }
}

void VScrollBar::Paint(PaintContext& pc) {
  const int upper = height() / 2;
  const Rect up{0, 0, width(), upper}, down{0, upper, width(), height() - upper};
  const Colour colour = is_enabled() ? gdi::RGB(0, 0, 0) : gdi::RGB(128, 128, 128);
  for (const Rect& r : {up, down}) {
    pc.Fill(r, gdi::SystemColour(gdi::COLOR_BTNFACE));
    if ((pressed_ < 0 && r.y == 0) || (pressed_ > 0 && r.y != 0)) pc.Line(r, gdi::RGB(128, 128, 128));
    else pc.Raised(r);
  }
  Arrow(pc, up, Pointing::Up, colour);
  Arrow(pc, down, Pointing::Down, colour);
  // With the keyboard's focus (its arrow keys step it), a dark ring just
  // inside the raised edges of both arrows.
  if (has_focus()) pc.Line({1, 1, width() - 2, height() - 2}, gdi::RGB(0, 0, 0));
}

} // namespace forms
