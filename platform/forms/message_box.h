// The message box that MsgBox shows: a fixed dialog built from the toolkit's
// own window and controls, so it looks and behaves the same on every
// backend. Enter, Space and Escape close it as OK does. It fits the work
// area of the window it stands over: the text wraps, an absolute path too
// long for a line keeps both ends with "…" between them, and lines that
// would not fit are left out.
#pragma once

#include <string>

#include "platform/forms/controls.h"
#include "platform/forms/window.h"

namespace forms {

class MessageBoxWindow : public Window {
public:
  MessageBoxWindow(std::u16string text, std::u16string title);

  const std::u16string& text() const { return text_; }
  const std::u16string& title() const { return caption(); }
  CommandButton& ok_button() { return ok_; }

private:
  std::u16string text_;
  Label label_{*this, "Text"};
  CommandButton ok_{*this, "OK"};
};

} // namespace forms
