/*
 * Draws a push button and turns keys into clicks. The setters store a value and ask for a repaint,
 * so the look is worked out in Paint. Mouse down and up switch pressed_ before the base class runs
 * the program's handlers, and Paint reads it to sink the edge and shift the contents by a pixel. A
 * key runs on_click directly and leaves pressed_ alone.
 */
#include "platform/forms/controls.h"
#include "platform/forms/paint.h"

namespace forms {

CommandButton::CommandButton(ParentRef parent, std::string name, int left, int top, int width, int height)
    : Control(parent, std::move(name), left, top, width, height) {}

void CommandButton::set_caption(std::u16string text) { Restyle(caption_, std::move(text)); }

void CommandButton::set_font(const gdi::FontSpec& spec) {
  font_.set(spec);
  Invalidate();
}

void CommandButton::set_style(ButtonStyle s) { Restyle(style_, s); }

void CommandButton::set_back_color(Colour c) { Restyle(back_color_, c); }

void CommandButton::set_fore_color(Colour c) { Restyle(fore_color_, c); }

void CommandButton::set_picture(media::Picture picture) { Restyle(picture_, std::move(picture)); }

void CommandButton::Press() {
  if (auto f = on_click) f();
}

void CommandButton::HandleMouseDown(const MouseEvent& e) {
  if (e.button == kLeftButton) {
    pressed_ = true;
    Invalidate();
  }
  Control::HandleMouseDown(e);
}

void CommandButton::HandleMouseUp(const MouseEvent& e, bool inside) {
  // Cleared for any button, and even when inside is false, so letting go off the button still
  // raises the face.
  pressed_ = false;
  Invalidate();
  Control::HandleMouseUp(e, inside);
}

bool CommandButton::HandleKeyDown(int& key, int) {
  if (key != key::Return && key != key::Space) return false;
  Press();
  return true;
}

void CommandButton::Paint(PaintContext& pc) {
  const Rect all{0, 0, width(), height()};
  const bool graphical = style_ == ButtonStyle::Graphical;
  pc.Fill(all, graphical ? back_color_ : gdi::SystemColour(gdi::COLOR_BTNFACE));
  const int shift = pressed_ ? 1 : 0;
  if (graphical && !picture_.empty()) {
    // Centres the picture: 32 pixels in a width of 73 give x = 41 / 2 = 20, or 21 while pressed.
    const int x = (width() - picture_.width()) / 2 + shift, y = (height() - picture_.height()) / 2 + shift;
    // Same origin, tighter clip: an oversized picture stays 2 pixels inside the button and within
    // the area being painted.
    PaintContext face(pc.dc(), pc.rect(),
                      Intersect(pc.clip(), {pc.rect().x + 2, pc.rect().y + 2, width() - 4, height() - 4}));
    face.DrawPicture(picture_, x, y);
  }
  const Colour colour = is_enabled() ? fore_color_ : gdi::RGB(128, 128, 128);
  pc.Text(caption_, {2 + shift, 2 + shift, width() - 4, height() - 4}, font_.handle(), colour,
          gdi::DT_SINGLELINE | gdi::DT_CENTER | gdi::DT_VCENTER);
  if (pressed_) pc.Sunken(all);
  else pc.Raised(all);
  if (has_focus()) pc.Line({4, 4, width() - 8, height() - 8}, gdi::RGB(128, 128, 128));
}

} // namespace forms
