/*
 * Draws a static text and, with auto-size on, keeps the control's size matched to it. Setters that
 * change the text's extent store their value and then run Fit, which measures and moves the
 * control; colour and alignment are merely restyled. Paint sets aside the same pixel per side for
 * the border as Fit adds.
 */
#include "platform/forms/controls.h"
#include "platform/forms/paint.h"

namespace forms {

Label::Label(ParentRef parent, std::string name, int left, int top, int width, int height)
    : Control(parent, std::move(name), left, top, width, height) {}

void Label::set_caption(std::u16string text) {
  caption_ = std::move(text);
  Fit();
  Invalidate();
}

void Label::set_font(const gdi::FontSpec& spec) {
  font_.set(spec);
  Fit();
  Invalidate();
}

void Label::set_fore_color(Colour c) { Restyle(fore_color_, c); }

void Label::set_back_color(Colour c) { Restyle(back_color_, c); }

void Label::set_back_style(BackStyle s) { Restyle(back_style_, s); }

void Label::set_border_style(Border b) {
  border_ = b;
  Fit();
  Invalidate();
}

void Label::set_alignment(Alignment a) { Restyle(alignment_, a); }

void Label::set_word_wrap(bool on) {
  word_wrap_ = on;
  Fit();
}

void Label::set_auto_size(bool on) {
  auto_size_ = on;
  Fit();
}

static unsigned FormatOf(Alignment a) {
  return gdi::DT_WORDBREAK | (a == Alignment::Center  ? gdi::DT_CENTER
                              : a == Alignment::Right ? gdi::DT_RIGHT
                                                      : gdi::DT_LEFT);
}

// When wrapping, the width is kept and the height follows the text: a bordered label 100 wide
// wraps at 98 and becomes the text's height plus 2. Otherwise both follow.
void Label::Fit() {
  if (!auto_size_) return;
  const int frame = border_ == Border::FixedSingle ? 2 : 0;
  if (word_wrap_) {
    // MeasureText takes a wrap width of 0 as no limit, so at least 1 is passed.
    const TextSize s = MeasureText(caption_, font_.handle(), gdi::DT_WORDBREAK, std::max(1, width() - frame));
    Move(left(), top(), width(), s.height + frame);
  } else {
    const TextSize s = MeasureText(caption_, font_.handle(), 0);
    Move(left(), top(), s.width + frame, s.height + frame);
  }
}

void Label::Paint(PaintContext& pc) {
  const Rect all{0, 0, width(), height()};
  if (back_style_ == BackStyle::Opaque) pc.Fill(all, back_color_);
  Rect text = all;
  if (border_ == Border::FixedSingle) {
    pc.Line(all, gdi::RGB(0, 0, 0));
    text = {1, 1, width() - 2, height() - 2};
  }
  const Colour colour = is_enabled() ? fore_color_ : gdi::RGB(128, 128, 128);
  pc.Text(caption_, text, font_.handle(), colour, FormatOf(alignment_));
}

} // namespace forms
