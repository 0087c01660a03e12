#include "platform/forms/controls.h"

namespace forms {

TextLook::TextLook() { set(DefaultFont()); }

TextLook::~TextLook() {
  if (font_) gdi::DeleteObject(font_);
}

void TextLook::set(const gdi::FontSpec& spec) {
  gdi::HFONT next = gdi::CreateFont(spec);
  if (font_) gdi::DeleteObject(font_);
  font_ = next;
  spec_ = spec;
}

} // namespace forms
