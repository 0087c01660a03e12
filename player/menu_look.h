// What the game menu's views share: their colours, how a view is set up
// over a window's whole client area, shown and hidden, and a line of text.
#pragma once

#include <functional>
#include <string_view>

#include "platform/forms/forms.h"

namespace player::menu_look {

inline constexpr gdi::COLORREF kBack = gdi::RGB(20, 26, 44);
inline constexpr gdi::COLORREF kRow = gdi::RGB(36, 44, 70);
inline constexpr gdi::COLORREF kChosen = gdi::RGB(74, 96, 160);
inline constexpr gdi::COLORREF kText = gdi::RGB(255, 255, 255);
inline constexpr gdi::COLORREF kDim = gdi::RGB(170, 178, 200);
inline constexpr gdi::COLORREF kValue = gdi::RGB(255, 230, 150);
inline constexpr gdi::COLORREF kWarn = gdi::RGB(255, 190, 120);

gdi::FontSpec Face(double points, int weight);

// Hidden, borderless, in the game's face; `pointer(x, y, click)` is told of
// the moves and left presses over it.
void SetUp(forms::PictureBox& view, double points, int weight, std::function<void(int x, int y, bool click)> pointer);
// Over the whole client area, above everything, shown.
void Show(forms::PictureBox& view, forms::Window& window);
void Hide(forms::PictureBox& view, forms::Window& window);

// One line in r, clipped.
void Text(gdi::HDC dc, std::u16string_view text, gdi::RECT r, gdi::COLORREF colour, gdi::UINT format = 0);
// A row: filled (chosen or not) with its caption centred.
void FillRow(gdi::HDC dc, const forms::Rect& r, bool chosen);
bool Inside(const forms::Rect& r, int x, int y);

} // namespace player::menu_look
