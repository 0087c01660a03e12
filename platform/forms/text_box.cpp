/*
 * Edits one line of text with a caret and an anchor; the selection is what lies between them, and
 * is empty when they are equal. Typing and deleting both end in ReplaceSelection, which raises
 * on_change. Text still being composed by an input method is kept apart from text_ and merged in
 * for display by Paint, until the committed text arrives through HandleTextInput. Paint also
 * adjusts scroll_ to keep the caret visible, and mouse hits and the input method's position rely
 * on the value it left.
 */
#include <algorithm>

#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/paint.h"
#include "platform/forms/window.h"

namespace forms {

namespace {
constexpr int kPad = 2; // between the frame and the text
// Measuring and drawing share these flags, so caret and selection offsets match the drawn text.
constexpr unsigned kLine = gdi::DT_SINGLELINE | gdi::DT_NOCLIP;
} // namespace

TextBox::TextBox(ParentRef parent, std::string name, int left, int top, int width, int height)
    : Control(parent, std::move(name), left, top, width, height) {}

TextBox::~TextBox() {
  // A box destroyed while focused must end text input itself; the application may already be gone
  // by then.
  if (has_focus() && Application::Exists()) Application::Current().backend().StopTextInput();
}

void TextBox::set_text(std::u16string text) {
  text_ = std::move(text);
  caret_ = anchor_ = int(text_.size());
  Invalidate();
  // Raised last, so the handler sees the new text with the caret at its end.
  if (auto f = on_change) f();
}

int TextBox::sel_start() const { return std::min(caret_, anchor_); }
int TextBox::sel_length() const { return std::abs(caret_ - anchor_); }

// Out-of-range arguments are cut to the text: with 5 characters, start 3 and length 10 select 3 to
// 5. The caret goes to the end of the selection.
void TextBox::set_selection(int start, int length) {
  const int n = int(text_.size());
  anchor_ = std::clamp(start, 0, n);
  caret_ = std::clamp(anchor_ + std::max(0, length), 0, n);
  Invalidate();
}

void TextBox::SelectAll() { set_selection(0, int(text_.size())); }

void TextBox::set_font(const gdi::FontSpec& spec) {
  font_.set(spec);
  Invalidate();
}

void TextBox::set_fore_color(Colour c) { Restyle(fore_color_, c); }

void TextBox::set_back_color(Colour c) { Restyle(back_color_, c); }

void TextBox::set_border_style(Border b) { Restyle(border_, b); }

int TextBox::TextWidth(std::u16string_view s) const {
  return s.empty() ? 0 : MeasureText(s, font_.handle(), kLine).width;
}

// The caret position nearest to x (pixels from the text's left edge).
int TextBox::PositionAt(int x) const {
  // Each prefix is measured whole rather than adding up character widths. On a tie the earlier
  // position wins, as the comparison is strict.
  int best = 0, best_distance = std::abs(x);
  for (int i = 1; i <= int(text_.size()); ++i) {
    const int d = std::abs(TextWidth(std::u16string_view(text_).substr(0, i)) - x);
    if (d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return best;
}

void TextBox::ReplaceSelection(std::u16string_view with) {
  // The start is taken before the text changes, because sel_start depends on the caret and anchor
  // that are reset below.
  const int start = sel_start();
  text_.replace(std::size_t(start), std::size_t(sel_length()), with);
  caret_ = anchor_ = start + int(with.size());
  Invalidate();
  if (auto f = on_change) f();
}

void TextBox::MoveCaret(int to, bool extend) {
  caret_ = std::clamp(to, 0, int(text_.size()));
  // Leaving the anchor where it is makes the selection grow or shrink with the caret.
  if (!extend) anchor_ = caret_;
  Invalidate();
}

bool TextBox::HandleKeyDown(int& key, int shift) {
  const bool extend = shift & kShiftMask;
  const int n = int(text_.size());
  // While composing, the input method owns the editing keys.
  if (!composition_.empty() && (key == key::Back || key == key::Delete || key == key::Left || key == key::Right ||
                                key == key::Home || key == key::End || key == key::Return))
    return true;
  switch (key) {
  case key::Back:
    // With nothing selected, the character before the caret is selected first and then removed
    // like any selection: in "abc" with the caret at 2, the anchor moves to 1 and "b" goes. At
    // position 0 the selection stays empty and on_change is not raised.
    if (sel_length() == 0 && caret_ > 0) anchor_ = caret_ - 1;
    if (sel_length() > 0) ReplaceSelection(u"");
    return true;
  case key::Delete:
    if (sel_length() == 0 && caret_ < n) anchor_ = caret_ + 1;
    if (sel_length() > 0) ReplaceSelection(u"");
    return true;
  // Without Shift, an arrow key collapses a selection to its edge instead of moving by one: from a
  // selection of 2 to 5, Left goes to 2 and Right to 5. MoveCaret clamps steps past either end.
  case key::Left: MoveCaret(!extend && sel_length() ? sel_start() : caret_ - 1, extend); return true;
  case key::Right: MoveCaret(!extend && sel_length() ? sel_start() + sel_length() : caret_ + 1, extend); return true;
  case key::Home: MoveCaret(0, extend); return true;
  case key::End: MoveCaret(n, extend); return true;
  case 'A':
    if (shift & kCtrlMask) {
      SelectAll();
      return true;
    }
    return false;
  default: return false;
  }
}

void TextBox::HandleTextInput(std::u16string_view text) {
  composition_.clear();
  composition_cursor_ = 0;
  // One line: line breaks typed or pasted do not enter the text.
  std::u16string clean;
  for (char16_t c : text)
    if (c != u'\r' && c != u'\n') clean += c;
  ReplaceSelection(clean);
  // The caret has moved, so the input method is told the new place.
  StartInputMethod();
}

void TextBox::HandleComposition(std::u16string_view text, int cursor) {
  composition_ = std::u16string(text);
  // Paint adds this cursor to the caret as an offset into the shown text, so it must lie within
  // the composition.
  composition_cursor_ = std::clamp(cursor, 0, int(composition_.size()));
  Invalidate();
  StartInputMethod();
}

void TextBox::HandleMouseDown(const MouseEvent& e) {
  Control::HandleMouseDown(e);
  // The composition is shown at the caret, so a click does not move the caret until composing
  // ends. The mouse position becomes a text offset by removing frame and padding and adding the
  // scroll: x = 24 in a bordered box scrolled by 10 gives 24 - 2 - 2 + 10 = 30.
  if (composition_.empty())
    MoveCaret(PositionAt(e.x - kPad - (border_ == Border::FixedSingle ? 2 : 0) + scroll_), e.shift & kShiftMask);
}

// Tells the input method where the composition shows: at the caret.
void TextBox::StartInputMethod() {
  if (!has_focus() || !window().native_id() || !Application::Exists()) return;
  const Rect r = RectInWindow();
  const int inset = (border_ == Border::FixedSingle ? 2 : 0) + kPad;
  const int x = r.x + inset + TextWidth(std::u16string_view(text_).substr(0, std::size_t(caret_))) - scroll_;
  // The position is held within the control even if the caret is scrolled out of it.
  Application::Current().backend().StartTextInput(window().native_id(),
                                                  {std::clamp(x, r.x, r.x + r.width), r.y, 1, r.height});
}

void TextBox::FocusChanged(bool focused) {
  Invalidate();
  if (!Application::Exists()) return;
  if (focused) {
    StartInputMethod();
  } else {
    // Losing the focus drops an unfinished composition; text_ never contained it.
    composition_.clear();
    Application::Current().backend().StopTextInput();
  }
}

void TextBox::Paint(PaintContext& pc) {
  const int frame = border_ == Border::FixedSingle ? 2 : 0;
  pc.Fill({0, 0, width(), height()}, is_enabled() ? back_color_ : gdi::SystemColour(gdi::COLOR_BTNFACE));
  const Rect inner{frame + kPad, frame, width() - 2 * (frame + kPad), height() - 2 * frame};
  // What shows: the text with the composition at the caret, or in place of
  // the selection that committing it will replace.
  std::u16string shown = text_;
  // text_ itself is not changed here. With "abcd", "bc" selected and "xy" being composed, the
  // erase leaves "ad" and the insert gives "axyd", with at = 1.
  int at = caret_;
  if (!composition_.empty() && sel_length() > 0) {
    at = sel_start();
    shown.erase(std::size_t(at), std::size_t(sel_length()));
  }
  shown.insert(std::size_t(at), composition_);
  const int caret_x = TextWidth(std::u16string_view(shown).substr(0, std::size_t(at + composition_cursor_)));
  // Keep the caret in view.
  if (caret_x - scroll_ > inner.width - 1) scroll_ = caret_x - inner.width + 1;
  if (caret_x < scroll_) scroll_ = caret_x;
  const int line_h = MeasureText(u"|", font_.handle(), kLine).height;
  const int y = inner.y + std::max(0, (inner.height - line_h) / 2);
  // A nested context on the inner rectangle cuts scrolled text at the padding. Its coordinates
  // start at that rectangle's corner, hence dy instead of y.
  PaintContext in(pc.dc(), {pc.rect().x + inner.x, pc.rect().y + inner.y, inner.width, inner.height}, pc.clip());
  const int dy = y - inner.y;
  // During composition the selected text is absent from what is shown, so there is nothing to
  // highlight.
  if (sel_length() > 0 && composition_.empty()) {
    const int x0 = TextWidth(std::u16string_view(text_).substr(0, std::size_t(sel_start()))) - scroll_;
    const int x1 = TextWidth(std::u16string_view(text_).substr(0, std::size_t(sel_start() + sel_length()))) - scroll_;
    in.Fill({x0, dy, x1 - x0, line_h}, gdi::RGB(0, 120, 215));
  }
  // The rectangle spans the whole text and starts left of the view by the scroll, leaving the
  // cutting to the clip.
  in.Text(shown, {-scroll_, dy, std::max(1, TextWidth(shown)) + 1, line_h}, font_.handle(),
          is_enabled() ? fore_color_ : gdi::RGB(128, 128, 128), kLine);
  if (!composition_.empty()) {
    const int x0 = TextWidth(std::u16string_view(shown).substr(0, std::size_t(at))) - scroll_;
    in.Fill({x0, dy + line_h - 1, TextWidth(composition_), 1}, fore_color_); // underlined in place
  }
  if (has_focus()) in.Fill({caret_x - scroll_, dy, 1, line_h}, fore_color_);
  if (frame) pc.Sunken({0, 0, width(), height()});
}

} // namespace forms
