// Small value types every part of the toolkit shares: rectangles, pointer
// events, key codes and modifier bits, and the enumerations of the
// controls' looks.
#pragma once

#include <string>
#include <string_view>

#include "platform/backend/backend.h"
#include "platform/gdi/gdi.h"

namespace forms {

// Pixels; x, y is the top-left corner.
using Rect = backend::Rect;

Rect Intersect(const Rect& a, const Rect& b);
Rect Union(const Rect& a, const Rect& b); // an empty rectangle counts for nothing
inline bool IsEmpty(const Rect& r) { return r.width <= 0 || r.height <= 0; }
inline bool Contains(const Rect& r, int x, int y) {
  return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

// Modifier bits handed to key and pointer handlers, as the classic toolkit
// numbers them.
constexpr int kShiftMask = 1;
constexpr int kCtrlMask = 2;
constexpr int kAltMask = 4;

// Mouse buttons, as bits.
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kMiddleButton = 4;

// Classic virtual-key numbers.
namespace key {
constexpr int Back = 8;
constexpr int Tab = 9;
constexpr int Return = 13;
constexpr int Shift = 16;
constexpr int Control = 17;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int PageUp = 33;
constexpr int PageDown = 34;
constexpr int End = 35;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int PrintScreen = 44;
constexpr int Delete = 46;
constexpr int Add = 107;      // keypad +
constexpr int Subtract = 109; // keypad -
constexpr int F1 = 112;
constexpr int F5 = 116;
constexpr int F9 = 120;
constexpr int F11 = 122;
constexpr int Plus = 187;  // the main keyboard's + key
constexpr int Minus = 189; // the main keyboard's - key
// '0'..'9' and 'A'..'Z' are their ASCII codes.
} // namespace key

// A pointer event in the receiving control's (or window's) own client
// coordinates. button: the buttons held (kLeftButton ...) for moves, the
// button that changed for presses and releases.
struct MouseEvent {
  int button = 0;
  int shift = 0;
  int x = 0;
  int y = 0;
};

// Control colours are OLE colours: plain 0x00BBGGRR, or gdi::SystemColour(i).
using Colour = gdi::OLE_COLOR;

enum class WindowBorder { None, FixedSingle, FixedDialog };
enum class StartPosition { Manual, CenterScreen };
// None, or the control's classic frame: a 2-pixel sunken edge for picture
// surfaces and text boxes, a 1-pixel line for labels and frames.
enum class Border { None, FixedSingle };
enum class BackStyle { Transparent, Opaque };
enum class Alignment { Left, Right, Center };
enum class ButtonStyle { Standard, Graphical };

// The toolkit's default font: the classic dialog font.
gdi::FontSpec DefaultFont();

// Pixels and the classic twips (15 to the pixel at 96 dots per inch).
constexpr int kTwipsPerPixel = 15;

// UTF-16 strings are the toolkit's text; the backend speaks UTF-8. Invalid
// input becomes U+FFFD, never a crash.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

} // namespace forms
