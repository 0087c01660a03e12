/*
 * Implements a radio button whose group is the set of option buttons with the same parent, or
 * those directly in the window when there is no parent. Clicks, Space and the arrow keys go
 * through set_value, which clears the others in the group. Group() lists the shown and enabled
 * members in reading order. The arrow keys walk that list, and reached_by_tab uses it to give the
 * group a single Tab stop.
 */
#include <algorithm>

#include "platform/forms/controls.h"
#include "platform/forms/paint.h"
#include "platform/forms/window.h"

namespace forms {

OptionButton::OptionButton(ParentRef parent, std::string name, int left, int top, int width, int height)
    : Control(parent, std::move(name), left, top, width, height) {}

void OptionButton::set_value(bool on) {
  // Choosing the button that is already on changes nothing and does not run on_click again.
  if (on == value_) return;
  value_ = on;
  Invalidate();
  if (!on) return;
  const auto& group = parent() ? parent()->children() : window().controls();
  for (Control* c : group)
    if (auto* o = dynamic_cast<OptionButton*>(c); o && o != this && o->value_) {
      // Written directly, not through set_value: the group is already being handled here, and
      // switching off needs no more than a repaint.
      o->value_ = false;
      o->Invalidate();
    }
  // The handler runs last, when the group already has its one chosen button, and from a copy, so
  // it may replace on_click while it runs.
  if (auto f = on_click) f();
}

void OptionButton::HandleClick() { set_value(true); }

std::vector<OptionButton*> OptionButton::Group() const {
  std::vector<OptionButton*> group;
  for (Control* c : parent() ? parent()->children() : window().controls())
    if (auto* o = dynamic_cast<OptionButton*>(c); o && o->is_shown() && o->is_enabled()) group.push_back(o);
  std::stable_sort(group.begin(), group.end(), [](const OptionButton* a, const OptionButton* b) {
    // Top to bottom, then left to right, whatever order the buttons were created in.
    return a->top() != b->top() ? a->top() < b->top() : a->left() < b->left();
  });
  return group;
}

bool OptionButton::reached_by_tab() const {
  if (value_) return true;
  const std::vector<OptionButton*> group = Group();
  const bool chosen = std::any_of(group.begin(), group.end(), [](const OptionButton* o) { return o->value_; });
  // With none of the listed buttons chosen, the first in reading order stands in, or Tab could not
  // enter the group.
  return !chosen && !group.empty() && group.front() == this;
}

bool OptionButton::HandleKeyDown(int& key, int) {
  if (key == key::Space) {
    set_value(true);
    return true;
  }
  const int step = key == key::Left || key == key::Up ? -1 : key == key::Right || key == key::Down ? 1 : 0;
  if (step == 0) return false;
  const std::vector<OptionButton*> group = Group();
  const auto at = std::find(group.begin(), group.end(), this);
  // A hidden or disabled button is not in its own group list; the arrow key still counts as
  // handled.
  if (at == group.end()) return true;
  const std::size_t n = group.size(), i = std::size_t(at - group.begin());
  // Adding n - 1 steps back without going below zero in unsigned arithmetic: with n = 3 and i = 0,
  // (0 + 2) % 3 gives the last button.
  OptionButton* next = group[(i + (step > 0 ? 1 : n - 1)) % n];
  next->SetFocus();
  next->set_value(true);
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
  // Half the width of each row: row 1 has 4, so its outline covers 8 pixels from x + 2 and its
  // fill the 6 from x + 3, leaving one grey pixel at each side.
  static constexpr int kHalf[12] = {2, 4, 5, 5, 6, 6, 6, 6, 5, 5, 4, 2};
  for (int row = 0; row < 12; ++row) {
    const int half = kHalf[row];
    pc.Fill({x + 6 - half, y + row, 2 * half, 1}, gdi::RGB(128, 128, 128));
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
  // The mark takes columns 1 to 12; the text starts at 17, just inside the focus frame that starts
  // at 16.
  pc.Text(caption_, {17, 0, width() - 17, height()}, font_.handle(), colour,
          gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_LEFT);
  if (has_focus()) pc.Line({16, 0, width() - 16, height()}, gdi::RGB(128, 128, 128));
}

} // namespace forms
