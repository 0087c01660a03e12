// Device contexts: the objects selected into them, their colours and modes.
#include <iterator>

#include "platform/gdi/objects.h"
#include "platform/gdi/text_runs.h"

namespace gdi {
namespace {

// Stands for "the default font" when SelectObject hands back what a context
// held before its first font: selecting it back restores the default.
GdiObject* DefaultFontToken() {
  struct Token : GdiObject {
    Token() : GdiObject(ObjectKind::Font, StockTag{}) {}
  };
  static Token* const token = new Token;
  return token;
}

void Retain(GdiObject* object) {
  if (object) ++object->selected_count;
}
void Release(GdiObject* object) {
  if (object) --object->selected_count;
}

// The classic system colours, by index.
constexpr COLORREF kSystemColours[] = {
    RGB(192, 192, 192), // 0 scroll bar
    RGB(0, 128, 128),   // 1 desktop
    RGB(0, 0, 128),     // 2 active caption
    RGB(128, 128, 128), // 3 inactive caption
    RGB(192, 192, 192), // 4 menu
    RGB(255, 255, 255), // 5 window
    RGB(0, 0, 0),       // 6 window frame
    RGB(0, 0, 0),       // 7 menu text
    RGB(0, 0, 0),       // 8 window text
    RGB(255, 255, 255), // 9 caption text
    RGB(192, 192, 192), // 10 active border
    RGB(192, 192, 192), // 11 inactive border
    RGB(128, 128, 128), // 12 application workspace
    RGB(0, 0, 128),     // 13 highlight
    RGB(255, 255, 255), // 14 highlight text
    RGB(192, 192, 192), // 15 button face
    RGB(128, 128, 128), // 16 button shadow
    RGB(128, 128, 128), // 17 grey text
    RGB(0, 0, 0),       // 18 button text
    RGB(192, 192, 192), // 19 inactive caption text
    RGB(255, 255, 255), // 20 button highlight
    RGB(0, 0, 0),       // 21 3-D dark shadow
    RGB(192, 192, 192), // 22 3-D light
    RGB(0, 0, 0),       // 23 tooltip text
    RGB(255, 255, 225), // 24 tooltip background
    RGB(192, 192, 192), // 25 (unassigned)
    RGB(0, 0, 255),     // 26 hot-tracked item
    RGB(16, 132, 208),  // 27 active caption gradient
    RGB(181, 181, 181), // 28 inactive caption gradient
    RGB(0, 0, 128),     // 29 menu highlight
    RGB(192, 192, 192), // 30 menu bar
};

} // namespace

Brush* StockBrush() {
  struct Stock : Brush {
    Stock() : Brush(RGB(255, 255, 255), StockTag{}) {}
  };
  static Stock* const stock = new Stock;
  return stock;
}

DC::DC() : GdiObject(ObjectKind::DC), bitmap(StockBitmap()), brush(StockBrush()) {
  Retain(bitmap);
  Retain(brush);
}

DC::~DC() {
  Release(bitmap);
  Release(brush);
  Release(font);
}

HDC CreateCompatibleDC(HDC hdc) {
  if (hdc && !As<DC>(hdc)) return nullptr;
  return new DC;
}

BOOL DeleteDC(HDC hdc) {
  DC* dc = As<DC>(hdc);
  if (!dc) return FALSE;
  delete dc;
  return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  DC* dc = As<DC>(hdc);
  if (!dc || !object) return nullptr;
  switch (object->kind) {
  case ObjectKind::Bitmap: {
    Bitmap* b = static_cast<Bitmap*>(object);
    if (b == dc->bitmap) return b;
    // A bitmap is drawn through one context at a time.
    if (b->selected_count > 0 && !b->stock) return nullptr;
    Bitmap* previous = dc->bitmap;
    Release(previous);
    Retain(b);
    dc->bitmap = b;
    return previous;
  }
  case ObjectKind::Brush: {
    Brush* previous = dc->brush;
    Release(previous);
    dc->brush = static_cast<Brush*>(object);
    Retain(dc->brush);
    return previous;
  }
  case ObjectKind::Font: {
    GdiObject* previous = dc->font ? dc->font : DefaultFontToken();
    Release(dc->font);
    dc->font = object == DefaultFontToken() ? nullptr : object;
    Retain(dc->font);
    return previous;
  }
  default: return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC hdc, ObjectKind kind) {
  DC* dc = As<DC>(hdc);
  if (!dc) return nullptr;
  switch (kind) {
  case ObjectKind::Bitmap: return dc->bitmap;
  case ObjectKind::Brush: return dc->brush;
  case ObjectKind::Font: return dc->font;
  default: return nullptr;
  }
}

HBITMAP SelectedBitmap(HDC hdc) {
  DC* dc = As<DC>(hdc);
  return dc ? dc->bitmap : nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (!object) return FALSE;
  if (object->stock) return TRUE;
  if (object->selected_count > 0) return FALSE;
  if (object->kind == ObjectKind::DC) return DeleteDC(static_cast<DC*>(object));
  delete object;
  return TRUE;
}

HBRUSH CreateSolidBrush(COLORREF colour) { return new Brush(colour); }

COLORREF SetBkColor(HDC hdc, COLORREF colour) {
  DC* dc = As<DC>(hdc);
  if (!dc) return CLR_INVALID;
  const COLORREF previous = dc->bk;
  dc->bk = colour & kRgbMask;
  return previous;
}

COLORREF SetTextColor(HDC hdc, COLORREF colour) {
  DC* dc = As<DC>(hdc);
  if (!dc) return CLR_INVALID;
  const COLORREF previous = dc->text;
  dc->text = colour & kRgbMask;
  return previous;
}

COLORREF GetBkColor(HDC hdc) {
  DC* dc = As<DC>(hdc);
  return dc ? dc->bk : CLR_INVALID;
}

COLORREF GetTextColor(HDC hdc) {
  DC* dc = As<DC>(hdc);
  return dc ? dc->text : CLR_INVALID;
}

int SetBkMode(HDC hdc, int mode) {
  DC* dc = As<DC>(hdc);
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int previous = dc->bk_mode;
  dc->bk_mode = mode;
  return previous;
}

int GetBkMode(HDC hdc) {
  DC* dc = As<DC>(hdc);
  return dc ? dc->bk_mode : 0;
}

// Leaves *out untouched on failure, as callers that ignore the result expect.
HRESULT OleTranslateColor(OLE_COLOR colour, HPALETTE, COLORREF* out) {
  COLORREF result;
  switch (colour >> 24) {
  case 0x00:
  case 0x02: // palette-relative: without a palette, its RGB part
    result = colour & kRgbMask;
    break;
  case 0x80: {
    const DWORD index = colour & kRgbMask;
    if (index >= std::size(kSystemColours)) return E_INVALIDARG;
    result = kSystemColours[index];
    break;
  }
  default: return E_INVALIDARG;
  }
  if (out) *out = result;
  return S_OK;
}

Surface SurfaceOf(HDC hdc) {
  DC* dc = As<DC>(hdc);
  if (!dc) return {};
  return Surface{dc->bitmap, dc->bk, dc->text, dc->brush->colour};
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF colour) {
  DC* dc = As<DC>(hdc);
  if (!dc) return FALSE;
  Bitmap* b = dc->bitmap;
  if (x < 0 || y < 0 || x >= b->width || y >= b->height) return FALSE;
  const TextOverwrite text(b, x, y, 1, 1);
  b->Set(x, y, PixelOf(colour));
  return TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  DC* dc = As<DC>(hdc);
  if (!dc) return CLR_INVALID;
  const Bitmap* b = dc->bitmap;
  if (x < 0 || y < 0 || x >= b->width || y >= b->height) return CLR_INVALID;
  return ColourOf(b->Get(x, y));
}

} // namespace gdi
