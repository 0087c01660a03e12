/*
 * Gives the menu's pages one look and one path for the pointer: SetUp prepares a hidden view, Show
 * and Hide toggle it, and the drawing helpers paint captions and rows into it. Show does not
 * repaint the window, as Hide does; the pages do that at the end of their own Draw.
 */
#include "player/menu_look.h"

namespace player::menu_look {

gdi::FontSpec Face(double points, int weight) {
  return gdi::FontSpec{"ＭＳ Ｐゴシック", points, weight, gdi::SHIFTJIS_CHARSET};
}

void SetUp(forms::PictureBox& view, double points, int weight, std::function<void(int x, int y, bool click)> pointer) {
  view.set_border_style(forms::Border::None);
  view.set_back_color(kBack);
  view.set_font(Face(points, weight));
  view.set_font_transparent(true);
  view.set_visible(false);
  // Each handler keeps its own copy of the function, so the caller may pass a temporary.
  view.on_mouse_move = [pointer](const forms::MouseEvent& e) { pointer(e.x, e.y, false); };
  view.on_mouse_down = [pointer](const forms::MouseEvent& e) {
    if (e.button == 1) pointer(e.x, e.y, true);
  };
}

void Show(forms::PictureBox& view, forms::Window& window) {
  view.Move(0, 0, window.client_width(), window.client_height());
  view.BringToFront();
  view.set_visible(true);
}

void Hide(forms::PictureBox& view, forms::Window& window) {
  if (!view.visible()) return;
  view.set_visible(false);
  if (window.is_loaded()) window.RefreshNow();
}

void Text(gdi::HDC dc, std::u16string_view text, gdi::RECT r, gdi::COLORREF colour, gdi::UINT format) {
  const gdi::COLORREF old = gdi::SetTextColor(dc, colour);
  gdi::DrawTextW(dc, text, &r, format | gdi::DT_SINGLELINE);
  gdi::SetTextColor(dc, old);
}

void FillRow(gdi::HDC dc, const forms::Rect& r, bool chosen) {
  gdi::FillSolidRect(dc, {r.x, r.y, r.x + r.width, r.y + r.height}, chosen ? kChosen : kRow);
}

// The right and bottom edges lie outside: x 10 with width 20 covers 10 to 29.
bool Inside(const forms::Rect& r, int x, int y) {
  return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

} // namespace player::menu_look
