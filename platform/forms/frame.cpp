/*
 * Paints a flat panel: a fill in the back colour and, for a fixed single border, a one-pixel grey
 * line over its outermost pixels, so the fill comes first.
 */
#include "platform/forms/controls.h"
#include "platform/forms/paint.h"

namespace forms {

Frame::Frame(ParentRef parent, std::string name, int left, int top, int width, int height)
    : Control(parent, std::move(name), left, top, width, height) {}

void Frame::set_border_style(Border b) { Restyle(border_, b); }

void Frame::set_back_color(Colour c) { Restyle(back_color_, c); }

void Frame::Paint(PaintContext& pc) {
  pc.Fill({0, 0, width(), height()}, back_color_);
  if (border_ == Border::FixedSingle) pc.Line({0, 0, width(), height()}, gdi::RGB(128, 128, 128));
}

} // namespace forms
