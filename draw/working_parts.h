// The working parts every DrawEffect operation shares: memory surfaces that
// release themselves, saved device-context colours, the mask step, the
// transparent put and the pattern tiling. Internal to draw/.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/gdi/gdi.h"

namespace DrawEffect::detail {

// The common handle of any platform object, and the checked way back: a
// handle of another kind gives nullptr.
inline gdi::HGDIOBJ Obj(gdi::GdiObject* handle) { return handle; }
inline gdi::HBITMAP AsBitmap(gdi::HGDIOBJ handle) { return gdi::As<gdi::Bitmap>(handle); }
inline gdi::HICON AsIcon(gdi::HGDIOBJ handle) { return gdi::As<gdi::Icon>(handle); }

// A colour value (plain RGB or a system-colour reference) as RGB; a failed
// conversion gives black, and its result code is otherwise ignored.
gdi::COLORREF ToRgb(gdi::OLE_COLOR colour);

// A memory device context with a bitmap of its own selected. Release selects
// the previous bitmap back, then deletes the bitmap and the context; the
// destructor releases what was not released explicitly.
class MemorySurface {
public:
  MemorySurface() = default;
  // A colour bitmap compatible with `like`.
  static MemorySurface Compatible(gdi::HDC like, int width, int height);
  // A monochrome bitmap, 1 plane, 1 bit a pixel, all 0.
  static MemorySurface Monochrome(gdi::HDC like, int width, int height);
  // A 24-bit bottom-up section of width x height; *bits receives its bytes.
  static MemorySurface Section24(gdi::HDC like, int width, int height, void** bits);

  MemorySurface(MemorySurface&& other) noexcept;
  MemorySurface& operator=(MemorySurface&& other) noexcept;
  MemorySurface(const MemorySurface&) = delete;
  MemorySurface& operator=(const MemorySurface&) = delete;
  ~MemorySurface() { Release(); }

  gdi::HDC dc() const { return dc_; }
  gdi::HBITMAP bitmap() const { return bitmap_; }
  // Both the context and its bitmap exist (the platform refuses sizes it
  // cannot hold).
  bool ok() const { return dc_ && bitmap_; }
  // Puts the previous bitmap back while the own bitmap is read or handed on.
  void Deselect();
  void Reselect();
  void Release();

private:
  MemorySurface(gdi::HDC dc, gdi::HBITMAP bitmap);
  gdi::HDC dc_ = nullptr;
  gdi::HBITMAP bitmap_ = nullptr;
  gdi::HGDIOBJ previous_ = nullptr;
  bool selected_ = false;
};

// Whether every surface was made. An operation that lacks one draws nothing:
// a failed bitmap would leave the context's 1 x 1 default in its place.
template <class... Surfaces>
bool AllMade(const Surfaces&... surfaces) {
  return (surfaces.ok() && ...);
}

// Keeps a context's background and text colours and gives them back.
class SavedColours {
public:
  explicit SavedColours(gdi::HDC dc) : dc_(dc), background_(gdi::GetBkColor(dc)), text_(gdi::GetTextColor(dc)) {}
  ~SavedColours() {
    gdi::SetBkColor(dc_, background_);
    gdi::SetTextColor(dc_, text_);
  }
  SavedColours(const SavedColours&) = delete;
  SavedColours& operator=(const SavedColours&) = delete;

private:
  gdi::HDC dc_;
  gdi::COLORREF background_;
  gdi::COLORREF text_;
};

// The mask step: 1 in mask_dc where the region of source_dc is transparent,
// by the key colour (mask_mode -1) or by BuildEdgeMask. Leaves source_dc's
// background at the key colour. Returns the colour that counts as
// transparent: the key, or in edge mode the region's background colour.
gdi::COLORREF BuildMask(gdi::HDC mask_dc, gdi::HDC source_dc, int x, int y, int width, int height, gdi::COLORREF key);

// Blackens the transparent pixels of colour_dc (0, 0, width, height).
void BlackenTransparent(gdi::HDC colour_dc, gdi::HDC mask_dc, int width, int height);
// Clears the opaque pixels of the region of dest_dc to black, keeping the
// transparent ones; leaves dest_dc's background white and text black.
void ClearOpaque(gdi::HDC dest_dc, int x, int y, int width, int height, gdi::HDC mask_dc);
// The transparent put: opaque pixels of the region become colour_dc's, the
// transparent ones stay. Blackens colour_dc's transparent pixels on the way.
void PutTransparent(gdi::HDC dest_dc, int x, int y, int width, int height, gdi::HDC colour_dc, gdi::HDC mask_dc);

// A seed tile of 2 rows, bit i of a row being column i (1 white, 0 black).
struct Tile {
  int width;
  std::uint8_t rows[2];
};
constexpr Tile kCheckerboard{2, {0b01, 0b10}};    // 1 0 / 0 1
constexpr Tile kSparseShade{4, {0b0001, 0b0100}}; // 1 0 0 0 / 0 0 1 0
constexpr Tile kDenseShade{4, {0b1110, 0b1011}};  // 0 1 1 1 / 1 1 0 1

// Repeats the tile over (0, 0, width, height) of pattern_dc by doubling
// copies; 32-bit counters, so any side works.
void TilePattern(gdi::HDC pattern_dc, int width, int height, const Tile& tile);

// |value|, with the one value that has no positive counterpart taken as the
// largest int.
inline int Magnitude(int value) {
  return value >= 0 ? value : value == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -value;
}

// W4: width rounded up to a multiple of 4, so 24-bit rows carry no padding.
inline int RoundUpTo4(int width) { return width % 4 == 0 ? width : width + 4 - width % 4; }
// The header of a 24-bit bottom-up image of width x height.
gdi::BITMAPINFO Header24(int width, int height);

} // namespace DrawEffect::detail
