/*
 * Keeps the tree of controls: parent links, place, stacking order, visibility, focus and the
 * default event handling. Child lists hold plain pointers that constructors add and destructors
 * take out, and a list's order is its stacking order. Positions are stored relative to the parent
 * and turned into window coordinates by going up the tree. Changes to place or state mark the
 * affected rectangle for the window to repaint.
 */
#include "platform/forms/control.h"

#include <algorithm>

#include "platform/forms/controls.h"
#include "platform/forms/window.h"

namespace forms {

ParentRef::ParentRef(PictureBox& box) : window_(&box.window()), control_(&box) {}
ParentRef::ParentRef(Frame& frame) : window_(&frame.window()), control_(&frame) {}

Component::Component(Window& window, std::string name) : window_(&window), name_(std::move(name)) {
  window_->AddComponent(this);
}

Component::~Component() { window_->RemoveComponent(this); }

Control::Control(ParentRef parent, std::string name, int left, int top, int width, int height)
    : Component(parent.window(), std::move(name)),
      parent_(parent.control()), rect_{left, top, std::max(0, width), std::max(0, height)} {
  if (parent_) parent_->AddChild(this);
  else window().AddChild(this);
  Invalidate();
}

Control::~Control() {
  // Marks the area while parent_ is still linked, since the rectangle in the window is worked out
  // through it.
  Invalidate();
  window().ComponentGone(this);
  // A child outliving its container is orphaned: never painted or hit again.
  for (Control* c : children_) c->parent_ = nullptr;
  if (parent_) parent_->RemoveChild(this);
  else window().RemoveChild(this);
}

void Control::AddChild(Control* child) { children_.push_back(child); }
void Control::RemoveChild(Control* child) { std::erase(children_, child); }

void Control::set_left(int x) { Move(x, rect_.y, rect_.width, rect_.height); }
void Control::set_top(int y) { Move(rect_.x, y, rect_.width, rect_.height); }
void Control::set_width(int w) { Move(rect_.x, rect_.y, w, rect_.height); }
void Control::set_height(int h) { Move(rect_.x, rect_.y, rect_.width, h); }
void Control::Move(int left, int top) { Move(left, top, rect_.width, rect_.height); }

void Control::Move(int left, int top, int width, int height) {
  const Rect next{left, top, std::max(0, width), std::max(0, height)};
  if (next.x == rect_.x && next.y == rect_.y && next.width == rect_.width && next.height == rect_.height) return;
  const bool resized = next.width != rect_.width || next.height != rect_.height;
  // Marks the old place before rect_ changes and the new one after: moving a control 20 pixels
  // wide from left 10 to 50 marks 10 to 30 and 50 to 70. Resized runs in between, so an override
  // already sees the new size.
  Invalidate();
  rect_ = next;
  if (resized) Resized();
  Invalidate();
}

Rect Control::RectInWindow() const {
  if (!parent_) return rect_;
  const Rect p = parent_->ClientRectInWindow();
  // Adds the offsets one container at a time: a control at (5, 6) in a Frame at (100, 50) on the
  // window lands at (105, 56).
  return {p.x + rect_.x, p.y + rect_.y, rect_.width, rect_.height};
}

Rect Control::ClientRectInWindow() const { return RectInWindow(); }

void Control::set_visible(bool v) {
  if (v == visible_) return;
  Invalidate();
  visible_ = v;
  Invalidate();
  // Told after visible_ is false, so is_shown already answers no for this control and everything
  // inside it.
  if (!v) window().ComponentHidden(this);
}

bool Control::is_shown() const {
  for (const Control* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

void Control::set_enabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  Invalidate();
  // Disabling is reported through the same call as hiding.
  if (!e) window().ComponentHidden(this);
}

bool Control::is_enabled() const {
  for (const Control* c = this; c; c = c->parent_)
    if (!c->enabled_) return false;
  return true;
}

void Control::BringToFront() {
  auto& list = parent_ ? parent_->children_ : window().children_;
  // Taken out first, so the list does not hold this control twice; the end of the list is the top.
  std::erase(list, this);
  list.push_back(this);
  Invalidate();
}

void Control::SendToBack() {
  auto& list = parent_ ? parent_->children_ : window().children_;
  std::erase(list, this);
  list.insert(list.begin(), this);
  Invalidate();
}

void Control::SetFocus() {
  // A control that is hidden or disabled, by itself or through a container, leaves the focus where
  // it was.
  if (can_take_focus() && is_shown() && is_enabled()) window().SetFocusTo(this);
}

bool Control::has_focus() const { return window().focused() == this; }

void Control::Invalidate() { window().Invalidate(RectInWindow()); }
void Control::RefreshNow() { window().RefreshNow(RectInWindow()); }

// Handlers are copied before they run, so one may replace itself.
void Control::Paint(PaintContext&) {}

void Control::HandleMouseDown(const MouseEvent& e) {
  if (auto f = on_mouse_down) f(e);
}

void Control::HandleMouseUp(const MouseEvent& e, bool) {
  if (auto f = on_mouse_up) f(e);
}

void Control::HandleMouseMove(const MouseEvent& e) {
  if (auto f = on_mouse_move) f(e);
}

void Control::HandleClick() {
  if (auto f = on_click) f();
}

bool Control::HandleKeyDown(int&, int) { return false; }

bool Control::HitTest(int, int) const { return true; }

} // namespace forms
