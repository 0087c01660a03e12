/*
 * Creates the GDI font for a spec on first use, then keeps the handle until set replaces it or the
 * object is destroyed.
 */
#include "platform/forms/controls.h"

namespace forms {

TextLook::TextLook() : spec_(DefaultFont()) {}

gdi::HFONT TextLook::handle() const {
  if (!font_) font_ = gdi::CreateFont(spec_);
  return font_;
}

TextLook::~TextLook() {
  if (font_) gdi::DeleteObject(font_);
}

void TextLook::set(const gdi::FontSpec& spec) {
  gdi::HFONT next = gdi::CreateFont(spec);
  if (font_) gdi::DeleteObject(font_);
  font_ = next;
  spec_ = spec;
  set_ = true;
}

} // namespace forms
