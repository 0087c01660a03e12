// The raster model the game draws with: bitmaps, device contexts, raster
// operations and text, under the classic names the drawing code calls.
// Pure CPU code over pixel buffers; it knows nothing of windows or SDL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/object_kind.h"

namespace gdi {

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using BOOL = int;
using COLORREF = std::uint32_t;  // 0x00BBGGRR, red in the low byte
using OLE_COLOR = std::uint32_t; // a COLORREF, or 0x80000000 | system colour index
using HRESULT = std::int32_t;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE(c >> 8); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE(c >> 16); }

// Every platform object derives from GdiObject and is counted while alive.
struct GdiObject;
struct DC;
struct Bitmap;
struct Brush;
struct Icon;
struct Font;
using HGDIOBJ = GdiObject*;
using HANDLE = GdiObject*;
using HDC = DC*;
using HBITMAP = Bitmap*;
using HBRUSH = Brush*;
using HICON = Icon*;
using HFONT = Font*;
using HPALETTE = void*;

struct RECT {
  LONG left, top, right, bottom;
};

// ---- raster operations ---------------------------------------------------
constexpr DWORD SRCCOPY = 0x00CC0020;      // S
constexpr DWORD SRCPAINT = 0x00EE0086;     // D | S
constexpr DWORD SRCAND = 0x008800C6;       // D & S
constexpr DWORD SRCINVERT = 0x00660046;    // D ^ S
constexpr DWORD SRCERASE = 0x00440328;     // S & ~D
constexpr DWORD NOTSRCCOPY = 0x00330008;   // ~S
constexpr DWORD NOTSRCERASE = 0x001100A6;  // ~(D | S)
constexpr DWORD MERGECOPY = 0x00C000CA;    // P & S
constexpr DWORD MERGEPAINT = 0x00BB0226;   // ~S | D
constexpr DWORD PATCOPY = 0x00F00021;      // P
constexpr DWORD PATPAINT = 0x00FB0A09;     // D | P | ~S
constexpr DWORD PATINVERT = 0x005A0049;    // D ^ P
constexpr DWORD DSTINVERT = 0x00550009;    // ~D
constexpr DWORD BLACKNESS = 0x00000042;    // 0
constexpr DWORD WHITENESS = 0x00FF0062;    // 1
constexpr DWORD DSTANDNOTSRC = 0x00220326; // D & ~S

// ---- objects ---------------------------------------------------------------

// A memory context starts with a 1 x 1 monochrome bitmap selected, a white
// solid brush, background white, text black, opaque background mode.
// nullptr stands for the screen: a 32-bit colour context.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);

// A bitmap compatible with a context takes the format of the bitmap selected
// into it (the screen, nullptr, is 32-bit colour). Contents start black.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// planes must be 1; bits_per_pixel 1 (monochrome) or 32 (colour). bits, when
// given, holds rows of the bitmap's own layout (see BitmapView).
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits);

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object); // returns the previous object of that kind
BOOL DeleteObject(HGDIOBJ object);             // refused (FALSE) while selected into a context
HGDIOBJ GetCurrentObject(HDC hdc, ObjectKind kind);

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  void* bmBits;
};
// Fills a BITMAP for a bitmap object; returns the bytes written, 0 on failure.
int GetObject(HGDIOBJ object, int size, void* out);

HBRUSH CreateSolidBrush(COLORREF colour);

// ---- colours and modes -------------------------------------------------------
COLORREF SetBkColor(HDC hdc, COLORREF colour);   // returns the previous
COLORREF SetTextColor(HDC hdc, COLORREF colour); // returns the previous
COLORREF GetBkColor(HDC hdc);
COLORREF GetTextColor(HDC hdc);
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
int SetBkMode(HDC hdc, int mode); // returns the previous
int GetBkMode(HDC hdc);

// Plain RGB passes; 0x80000000 | index maps through the classic system colours.
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057);
HRESULT OleTranslateColor(OLE_COLOR colour, HPALETTE palette, COLORREF* out);
constexpr OLE_COLOR SystemColour(int index) { return 0x80000000u | OLE_COLOR(index); }
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;

// ---- pixels and blocks -----------------------------------------------------------
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC hdc, int x, int y); // CLR_INVALID outside the bitmap

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y, DWORD rop);
// Nearest neighbour; a negative destination width runs leftwards from x and mirrors.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y, int src_width,
                int src_height, DWORD rop);
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);

constexpr UINT FLOODFILLBORDER = 0;
constexpr UINT FLOODFILLSURFACE = 1;
// 4-connected; iterative, so any size of area is safe.
BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF colour, UINT type);

// ---- device-independent bitmaps (24-bit, bottom-up) ------------------------------
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight; // positive: rows run bottom-up
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
};
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD BI_RGB = 0;
// A 24-bit section: rows of 3 x width bytes rounded up to 4, bottom row first,
// blue-green-red. *bits receives the pixel bytes, which live as long as the bitmap.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD offset);
// Rows start..start+lines-1 counted from the bottom, in the header's 24-bit layout.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);

// ---- icons ---------------------------------------------------------------------------
struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;  // monochrome, 1 = transparent
  HBITMAP hbmColor; // colour, black where transparent
};
HICON CreateIconIndirect(const ICONINFO* info); // copies both bitmaps
BOOL DestroyIcon(HICON icon);
BOOL GetIconInfo(HICON icon, ICONINFO* out); // out bitmaps are new copies the caller deletes

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT LR_COPYFROMRESOURCE = 0x4000;
constexpr UINT LR_VGACOLOR = 0x0080;
// A resized copy of an icon (nearest neighbour), or nullptr.
HANDLE CopyImage(HANDLE image, UINT type, int width, int height, UINT flags);

constexpr UINT DST_ICON = 0x0003;
constexpr UINT DST_BITMAP = 0x0004;
constexpr UINT DSS_NORMAL = 0x0000;
constexpr UINT DSS_DISABLED = 0x0020;
// Draws a bitmap (DST_BITMAP) or an icon (DST_ICON) at (x, y); a width or height
// of 0 takes the object's own size. DSS_DISABLED draws the opaque shape embossed.
BOOL DrawState(HDC hdc, HBRUSH brush, HANDLE data, int x, int y, int width, int height, UINT flags);

// ---- text ------------------------------------------------------------------------------
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr int SHIFTJIS_CHARSET = 128;
constexpr int DEFAULT_CHARSET = 1;
struct FontSpec {
  std::string face; // UTF-8, e.g. "ＭＳ Ｐゴシック"
  double points = 9;
  int weight = FW_NORMAL;
  int charset = SHIFTJIS_CHARSET;
};
// Sizes at 96 dots per inch (12 pt = 16 px); a missing face falls back to a named one.
HFONT CreateFont(const FontSpec& spec);

constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004; // with DT_SINGLELINE
constexpr UINT DT_BOTTOM = 0x0008;  // with DT_SINGLELINE
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
// Text in code page 932; count -1 means up to the terminating NUL. Drawn in the
// selected font and text colour, clipped to rect, background per SetBkMode.
// Returns the height of the text drawn; DT_CALCRECT only measures into rect.
int DrawText(HDC hdc, const char* text, int count, RECT* rect, UINT format);
// The same for UTF-16 text. DT_WORDBREAK wraps at spaces and between CJK
// characters; CR LF, LF and CR end lines unless DT_SINGLELINE. Never writes
// outside the selected bitmap, whatever the rectangle.
int DrawTextW(HDC hdc, std::u16string_view text, RECT* rect, UINT format);

// Metrics of the selected font (ＭＳ Ｐゴシック 9 pt when none is), in pixels.
struct TEXTMETRIC {
  LONG tmHeight; // tmAscent + tmDescent: the distance between lines
  LONG tmAscent;
  LONG tmDescent;
  LONG tmAveCharWidth; // advance of "x"
  LONG tmMaxCharWidth; // advance of a full-width character
};
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* out);

// ---- text at a device's resolution ----------------------------------------------------
// A 32-bit bitmap keeps the glyphs drawn into it, and those copied into it
// one to one (SRCCOPY at unit scale from another 32-bit bitmap), until other
// drawing covers them. With `area` of the bitmap already enlarged `scale`
// times (2 to 8) into `pixels` (0x00RRGGBB, pixels at the enlarged area's
// top left), draws those glyphs there again at scale times their size.
void DrawTextAtScale(HBITMAP bitmap, int scale, const RECT& area, std::uint32_t* pixels, std::ptrdiff_t stride_bytes);
// The same a pixel at a time, every glyph's ground given back before any
// glyph is drawn: the reference DrawTextAtScale is held to.
void DrawTextAtScaleReference(HBITMAP bitmap, int scale, const RECT& area, std::uint32_t* pixels,
                              std::ptrdiff_t stride_bytes);
// The boxes, in the bitmap's pixels, that DrawTextAtScale draws in; outside
// them the enlarged picture stays as it is.
std::vector<RECT> TextBoxesOf(HBITMAP bitmap);
// Whether glyphs are kept at all: off (the start) until a window is shown at
// 2 or more, so that at scale 1 text costs what it always did. Text drawn
// while off is shown enlarged until it is drawn again.
void KeepTextForScaling(bool on);

// ---- access for the layers above ---------------------------------------------------------
// Colour rows hold 32-bit pixels 0x00RRGGBB (a window surface takes them as
// they are); monochrome rows hold 1 bit a pixel, most significant bit first,
// 1 = white; 24-bit sections as CreateDIBSection says.
struct BitmapView {
  int width = 0;
  int height = 0;
  int bits_per_pixel = 0; // 1, 24 or 32
  int stride = 0;         // bytes from one row to the next (negative for bottom-up sections)
  BYTE* row0 = nullptr;   // first byte of the top row
};
// A view to write through: taking it counts a change of the bitmap.
BitmapView ViewBitmap(HBITMAP bitmap);
// The same to read only; taking it counts no change.
struct PixelsView {
  int width = 0;
  int height = 0;
  int bits_per_pixel = 0;
  int stride = 0;
  const BYTE* row0 = nullptr;
};
PixelsView ReadBitmap(HBITMAP bitmap);
// Which state of its pixels a bitmap holds: two equal known versions of a
// bitmap hold the same pixels. Not known for a bitmap whose bits can be
// written unseen (a DIB section's, handed out), nor for a stock bitmap.
struct BitmapVersion {
  std::uint64_t serial = 0;
  std::uint64_t changes = 0;
  bool known = false;
  bool operator==(const BitmapVersion&) const = default;
};
BitmapVersion VersionOf(HBITMAP bitmap);
// Whether a bitmap of width x height can be made; larger ones are refused.
bool BitmapSizeAllowed(int width, int height);
HBITMAP SelectedBitmap(HDC hdc);
// The pixels FillRect gives with a solid brush of `colour`, without making the
// brush; colour rows are filled straight, so a thin edge costs its pixels only.
BOOL FillSolidRect(HDC hdc, const RECT& rect, COLORREF colour);

// How many objects of each kind are alive: a test proves an operation released
// all it created by comparing these before and after.
struct LiveObjects {
  int dcs = 0, bitmaps = 0, brushes = 0, icons = 0, fonts = 0;
  int total() const { return dcs + bitmaps + brushes + icons + fonts; }
  bool operator==(const LiveObjects&) const = default;
};
LiveObjects CountLiveObjects();

} // namespace gdi

// The object types themselves, so that every handle converts to HGDIOBJ.
#include "platform/gdi/font.h"
#include "platform/gdi/object.h"
#include "platform/gdi/objects.h"
