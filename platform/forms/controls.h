// The controls: picture surface, label, image, option button, frame,
// vertical scroll bar, text box and push button. Each takes its parent and
// its name, and optionally its place and size:
//
//   forms::PictureBox main{*this, "main", 0, 0, 604, 400};
//   forms::Label lbl_Next{*this, "lbl_Next", 580, 500, 17, 16};
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/forms/control.h"
#include "platform/gdi/gdi.h"
#include "platform/media/picture.h"

namespace forms {

// The shared text look: font, fore and back colours.
class TextLook {
public:
  TextLook();
  ~TextLook();
  TextLook(const TextLook&) = delete;
  TextLook& operator=(const TextLook&) = delete;
  // A font set is made at once, so no paint creates it. The default font is
  // made only when first used: a window of pictures alone (the title menu)
  // then starts without touching the font machinery at all.
  void set(const gdi::FontSpec& spec);
  bool is_set() const { return set_; }
  const gdi::FontSpec& spec() const { return spec_; }
  gdi::HFONT handle() const;

private:
  gdi::FontSpec spec_;
  mutable gdi::HFONT font_ = nullptr;
  bool set_ = false;
};

// A picture surface: a persistent backing image into which all drawing goes,
// shown through the control. With a FixedSingle border the control keeps a
// 2-pixel sunken frame and the backing image is the inner size (a 604 x 400
// surface shows a 600 x 396 image). The image and its context are made on
// first need (hDC, Cls, LoadPicture, a paint of a shown part); call hDC()
// before counting live gdi objects.
class PictureBox : public Control {
public:
  PictureBox(ParentRef parent, std::string name, int left = 0, int top = 0, int width = 100, int height = 100);
  ~PictureBox() override;
  bool is_opaque() const override { return true; }

  void set_border_style(Border b);
  Border border_style() const { return border_; }
  // Cls and LoadPicture fill with it; the backing image starts in it.
  void set_back_color(Colour c);
  Colour back_color() const { return back_color_; }
  // The context's text colour, font and background mode, for drawing into it.
  void set_fore_color(Colour c);
  Colour fore_color() const { return fore_color_; }
  void set_font(const gdi::FontSpec& spec);
  const gdi::FontSpec& font() const { return font_.spec(); }
  void set_font_transparent(bool on); // text drawn with a transparent background

  // The context through which the backing image is drawn: always valid, with
  // a colour bitmap of the inner size selected. Drawing shows after
  // Invalidate or RefreshNow. Ask for it again for each drawing: a paint
  // before the next call takes the image as unchanged since the last one.
  gdi::HDC hDC();
  int scale_width() const; // the inner (backing image) size
  int scale_height() const;
  // Fills the backing image with the back colour (and repaints soon).
  void Cls();
  // Backing image reset to the back colour, the picture drawn at (0, 0) at
  // its own size, clipped; the surface keeps the picture itself.
  void LoadPicture(media::Picture picture);
  const media::Picture& picture() const { return picture_; }

  bool is_container() const override { return true; }
  bool can_take_focus() const override { return true; }
  Rect ClientRectInWindow() const override;

protected:
  void Paint(PaintContext& pc) override;
  void Resized() override;

private:
  void EnsureImage();
  void ApplyDcState();
  int inset() const { return border_ == Border::FixedSingle ? 2 : 0; }
  void Changed();

  Border border_ = Border::None;
  Colour back_color_ = gdi::SystemColour(gdi::COLOR_BTNFACE);
  Colour fore_color_ = gdi::SystemColour(gdi::COLOR_WINDOWTEXT);
  bool font_transparent_ = false;
  TextLook font_;
  media::Picture picture_;
  gdi::HDC dc_ = nullptr;
  gdi::HBITMAP bitmap_ = nullptr;
  gdi::HGDIOBJ old_bitmap_ = nullptr;
  gdi::HGDIOBJ old_font_ = nullptr;
  // What Paint draws (image, back colour, frame): a new number at each change
  // that could alter it, never used by another box.
  std::uint64_t look_;
};

// A caption in a font. Text wraps at word breaks within the width and at
// line breaks (CR LF) always. AutoSize fits the control to its text: one
// line growing in width, or with word_wrap the width kept and the height
// grown.
class Label : public Control {
public:
  Label(ParentRef parent, std::string name, int left = 0, int top = 0, int width = 100, int height = 17);

  void set_caption(std::u16string text);
  const std::u16string& caption() const { return caption_; }
  void set_font(const gdi::FontSpec& spec);
  const gdi::FontSpec& font() const { return font_.spec(); }
  void set_fore_color(Colour c);
  Colour fore_color() const { return fore_color_; }
  void set_back_color(Colour c);
  Colour back_color() const { return back_color_; }
  void set_back_style(BackStyle s);
  BackStyle back_style() const { return back_style_; }
  void set_border_style(Border b);
  Border border_style() const { return border_; }
  void set_alignment(Alignment a);
  Alignment alignment() const { return alignment_; }
  void set_word_wrap(bool on);
  bool word_wrap() const { return word_wrap_; }
  void set_auto_size(bool on);
  bool auto_size() const { return auto_size_; }

protected:
  void Paint(PaintContext& pc) override;

private:
  void Fit();

  std::u16string caption_;
  TextLook font_;
  Colour fore_color_ = gdi::SystemColour(gdi::COLOR_BTNTEXT);
  Colour back_color_ = gdi::SystemColour(gdi::COLOR_BTNFACE);
  BackStyle back_style_ = BackStyle::Opaque;
  Border border_ = Border::None;
  Alignment alignment_ = Alignment::Left;
  bool word_wrap_ = false;
  bool auto_size_ = false;
};

// Shows a picture at (0, 0) at its own size, clipped to the control: a
// bitmap as it is, an icon through its mask. Transparent where nothing is
// drawn.
class Image : public Control {
public:
  Image(ParentRef parent, std::string name, int left = 0, int top = 0, int width = 32, int height = 32);

  void set_picture(media::Picture picture);
  void LoadPicture(media::Picture picture) { set_picture(std::move(picture)); }
  const media::Picture& picture() const { return picture_; }

protected:
  void Paint(PaintContext& pc) override;

private:
  media::Picture picture_;
};

// One of a group: the option buttons with the same container (the window, a
// frame or a picture surface). Selecting one deselects the others; on_click
// runs when this button becomes the selected one, from the pointer or from
// code, and not when it already was.
class OptionButton : public Control {
public:
  OptionButton(ParentRef parent, std::string name, int left = 0, int top = 0, int width = 57, int height = 17);

  bool value() const { return value_; }
  // true selects it (deselecting the others of its group); false clears it.
  void set_value(bool on);
  void set_caption(std::u16string text);
  const std::u16string& caption() const { return caption_; }
  void set_font(const gdi::FontSpec& spec);
  const gdi::FontSpec& font() const { return font_.spec(); }
  void set_fore_color(Colour c);
  Colour fore_color() const { return fore_color_; }
  void set_back_color(Colour c);
  Colour back_color() const { return back_color_; }

  bool can_take_focus() const override { return true; }
  // Its group (the option buttons of its container) as shown and enabled,
  // in reading order: top to bottom, left to right.
  std::vector<OptionButton*> Group() const;
  // Of a group Tab reaches the chosen option only (the first while none is).
  bool reached_by_tab() const;

protected:
  void Paint(PaintContext& pc) override;
  void HandleClick() override;
  // Space chooses it; the arrow keys move the choice, and the focus with it,
  // to the previous or next option of the group, round from the last.
  bool HandleKeyDown(int& key, int shift) override;
  void FocusChanged(bool) override { Invalidate(); }

private:
  bool value_ = false;
  std::u16string caption_;
  TextLook font_;
  Colour fore_color_ = gdi::SystemColour(gdi::COLOR_BTNTEXT);
  Colour back_color_ = gdi::SystemColour(gdi::COLOR_BTNFACE);
};

// A container with a back colour and an optional 1-pixel border; its
// children are placed in its own coordinates.
class Frame : public Control {
public:
  Frame(ParentRef parent, std::string name, int left = 0, int top = 0, int width = 100, int height = 100);

  void set_border_style(Border b);
  Border border_style() const { return border_; }
  void set_back_color(Colour c);
  Colour back_color() const { return back_color_; }

  bool is_container() const override { return true; }

protected:
  void Paint(PaintContext& pc) override;

private:
  Border border_ = Border::FixedSingle;
  Colour back_color_ = gdi::SystemColour(gdi::COLOR_BTNFACE);
};

// A vertical scroll bar reduced to its two arrows: the upper half lowers the
// value by 1, the lower half raises it by 1, within min..max; so do the Up
// and Down keys when it has the focus. on_change runs whenever the value
// changes, from the arrows or from code.
class VScrollBar : public Control {
public:
  VScrollBar(ParentRef parent, std::string name, int left = 0, int top = 0, int width = 17, int height = 17);

  int min() const { return min_; }
  int max() const { return max_; }
  int value() const { return value_; }
  void set_min(int v);
  void set_max(int v);
  void set_value(int v); // kept within min..max
  std::function<void()> on_change;

  bool can_take_focus() const override { return true; }

protected:
  void Paint(PaintContext& pc) override;
  void FocusChanged(bool) override { Invalidate(); }
  void HandleMouseDown(const MouseEvent& e) override;
  void HandleMouseUp(const MouseEvent& e, bool inside) override;
  bool HandleKeyDown(int& key, int shift) override;

private:
  void Step(int delta);
  int min_ = 0, max_ = 32767, value_ = 0;
  int pressed_ = 0; // -1 upper arrow, 1 lower arrow
};

// A single-line text box: typing (TextInput), the input method's composition
// shown in place at the caret until committed, Back, Delete, Left, Right,
// Home, End, Shift with those to select, Ctrl+A to select all. No length
// limit. Positions count UTF-16 code units.
class TextBox : public Control {
public:
  TextBox(ParentRef parent, std::string name, int left = 0, int top = 0, int width = 100, int height = 25);
  ~TextBox() override;

  void set_text(std::u16string text); // caret to the end, selection cleared
  const std::u16string& text() const { return text_; }
  int sel_start() const; // caret or selection start
  int sel_length() const;
  void set_selection(int start, int length); // clamped
  void SelectAll();
  const std::u16string& composition() const { return composition_; }
  void set_font(const gdi::FontSpec& spec);
  const gdi::FontSpec& font() const { return font_.spec(); }
  void set_fore_color(Colour c);
  Colour fore_color() const { return fore_color_; }
  void set_back_color(Colour c);
  Colour back_color() const { return back_color_; }
  void set_border_style(Border b);
  Border border_style() const { return border_; }
  std::function<void()> on_change; // after every change of the text

  bool can_take_focus() const override { return true; }

protected:
  void Paint(PaintContext& pc) override;
  void HandleMouseDown(const MouseEvent& e) override;
  bool HandleKeyDown(int& key, int shift) override;
  void HandleTextInput(std::u16string_view text) override;
  void HandleComposition(std::u16string_view text, int cursor) override;
  void FocusChanged(bool focused) override;

private:
  void ReplaceSelection(std::u16string_view with);
  void MoveCaret(int to, bool extend);
  int TextWidth(std::u16string_view s) const;
  int PositionAt(int x) const;
  void StartInputMethod();

  std::u16string text_;
  std::u16string composition_;
  int composition_cursor_ = 0;
  int caret_ = 0, anchor_ = 0;
  int scroll_ = 0; // pixels of text hidden at the left
  TextLook font_;
  Colour fore_color_ = gdi::SystemColour(gdi::COLOR_WINDOWTEXT);
  Colour back_color_ = gdi::SystemColour(gdi::COLOR_WINDOW);
  Border border_ = Border::FixedSingle;
};

// A push button. Graphical style shows the face picture centred under the
// caption on the face colour. Enter or Space on the focused button clicks
// it; Enter anywhere in the window clicks the default button when the
// focused control does not take Enter itself.
class CommandButton : public Control {
public:
  CommandButton(ParentRef parent, std::string name, int left = 0, int top = 0, int width = 73, int height = 25);

  void set_caption(std::u16string text);
  const std::u16string& caption() const { return caption_; }
  void set_font(const gdi::FontSpec& spec);
  const gdi::FontSpec& font() const { return font_.spec(); }
  void set_style(ButtonStyle s);
  ButtonStyle style() const { return style_; }
  void set_back_color(Colour c); // the face colour
  Colour back_color() const { return back_color_; }
  void set_fore_color(Colour c);
  Colour fore_color() const { return fore_color_; }
  void set_picture(media::Picture picture); // the face picture (graphical style)
  const media::Picture& picture() const { return picture_; }
  void set_default(bool on) { default_ = on; }
  bool is_default() const { return default_; }
  // Runs on_click as a press would.
  void Press();

  bool can_take_focus() const override { return true; }

protected:
  void Paint(PaintContext& pc) override;
  void HandleMouseDown(const MouseEvent& e) override;
  void HandleMouseUp(const MouseEvent& e, bool inside) override;
  bool HandleKeyDown(int& key, int shift) override;
  void FocusChanged(bool) override { Invalidate(); }

private:
  std::u16string caption_;
  TextLook font_;
  ButtonStyle style_ = ButtonStyle::Standard;
  Colour back_color_ = gdi::SystemColour(gdi::COLOR_BTNFACE);
  Colour fore_color_ = gdi::SystemColour(gdi::COLOR_BTNTEXT);
  media::Picture picture_;
  bool default_ = false;
  bool pressed_ = false;
};

} // namespace forms
