// The raster layer's own objects: bitmaps, brushes, contexts and icons, and
// the pixel-format helpers every drawing file shares.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/object.h"

namespace gdi {

class TextRuns;

// Pixels of a colour bitmap: 0x00RRGGBB, the top byte always 0.
constexpr std::uint32_t kRgbMask = 0x00FFFFFF;

constexpr std::uint32_t PixelOf(COLORREF c) {
  return (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}
constexpr COLORREF ColourOf(std::uint32_t pixel) { return RGB(BYTE(pixel >> 16), BYTE(pixel >> 8), BYTE(pixel)); }
// The nearest of black and white, for drawing a colour into a monochrome bitmap.
constexpr bool IsLight(COLORREF c) {
  return GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114 >= 128 * 1000;
}

// Pixels are held in a buffer that a whole-bitmap copy shares instead of
// copying; the first row asked for writing makes the buffer the bitmap's own
// again. A new bitmap is black without its bytes being cleared until a row is
// first asked for, so a bitmap that is first overwritten whole is never cleared.
struct Bitmap : GdiObject {
  static constexpr ObjectKind kKind = ObjectKind::Bitmap;
  Bitmap(int width, int height, int bits_per_pixel, bool bottom_up = false);
  ~Bitmap() override;

  int width, height, bits_per_pixel; // 1, 24 or 32
  int row_bytes;                     // bytes of one row, padding included
  bool dib_section = false;          // its bits were handed out by CreateDIBSection
  // The glyphs drawn into it, for drawing them again at a device's
  // resolution (text_runs.h); null while there are none.
  std::unique_ptr<TextRuns> text_runs;

  bool colour() const { return bits_per_pixel != 1; }
  bool bottom_up() const { return bottom_up_; }
  // Taking a row to write counts a change, so that what is worked out once
  // from the pixels (the drawing library's edge masks) is known to be stale.
  // A pointer so taken is written before the next drawing call, not after.
  BYTE* Row(int y) {
    ++changes_;
    return Bits() + RowOffset(y);
  }
  const BYTE* Row(int y) const { return Bits() + RowOffset(y); }
  std::uint32_t* Row32(int y) { return reinterpret_cast<std::uint32_t*>(Row(y)); }
  const std::uint32_t* Row32(int y) const { return reinterpret_cast<const std::uint32_t*>(Row(y)); }
  // Unique for the run, never reused by a later bitmap.
  std::uint64_t serial() const { return serial_; }
  std::uint64_t changes() const { return changes_; }

  // All the pixel bytes, rows padded to row_bytes.
  BYTE* Bits() { return blank_ || shared_ ? OwnBits() : pixels_.get(); }
  const BYTE* Bits() const { return blank_ ? ClearedBits() : pixels_.get(); }
  std::size_t Size() const { return size_; }
  // For a caller about to write every byte without reading one: no clearing, no copy.
  BYTE* BitsToOverwrite();
  // Bits for a pointer handed out of this layer (a DIB section's, a view's),
  // which may be used at any time: they stay where they are, never shared.
  const BYTE* PinnedBits() const;
  BYTE* PinnedBits() { return const_cast<BYTE*>(std::as_const(*this).PinnedBits()); }
  // Whether the buffer may be shared with another bitmap.
  bool Shareable() const { return !pinned_; }
  // Every byte becomes `other`'s (a bitmap of the same size and format), in
  // a buffer shared until either is written. Both must be shareable.
  void SharePixels(const Bitmap& other);

  // Any format read as 0x00RRGGBB (monochrome: white or black).
  std::uint32_t Get(int x, int y) const;
  // A pixel in 0x00RRGGBB; monochrome takes the nearest of black and white.
  void Set(int x, int y, std::uint32_t pixel);

protected:
  Bitmap(int width, int height, int bits_per_pixel, StockTag);

private:
  std::size_t RowOffset(int y) const { return std::size_t(bottom_up_ ? height - 1 - y : y) * row_bytes; }
  BYTE* OwnBits();
  const BYTE* ClearedBits() const;
  void Unshare() const;

  bool bottom_up_ = false;
  std::uint64_t serial_;
  std::uint64_t changes_ = 0;
  std::size_t size_;
  mutable std::shared_ptr<BYTE[]> pixels_; // pinning a shared buffer gives even a const bitmap its own
  mutable bool blank_ = true;              // black, though the bytes are not yet cleared
  mutable bool shared_ = false;            // the buffer may have another holder
  mutable bool pinned_ = false;            // its bits were handed out: see PinnedBits
};

// A new bitmap, or nullptr for sizes that are not positive or too large to hold.
std::unique_ptr<Bitmap> NewBitmap(int width, int height, int bits_per_pixel, bool bottom_up = false);

struct Brush : GdiObject {
  static constexpr ObjectKind kKind = ObjectKind::Brush;
  explicit Brush(COLORREF colour) : GdiObject(ObjectKind::Brush), colour(colour & kRgbMask) {}
  const COLORREF colour;

protected:
  Brush(COLORREF colour, StockTag) : GdiObject(ObjectKind::Brush, StockTag{}), colour(colour) {}
};

struct DC : GdiObject {
  static constexpr ObjectKind kKind = ObjectKind::DC;
  DC();
  ~DC() override;

  Bitmap* bitmap;
  Brush* brush;
  GdiObject* font = nullptr; // nullptr: the text layer's default font
  COLORREF bk = RGB(255, 255, 255);
  COLORREF text = RGB(0, 0, 0);
  int bk_mode = OPAQUE;
};

struct Icon : GdiObject {
  static constexpr ObjectKind kKind = ObjectKind::Icon;
  Icon(std::unique_ptr<Bitmap> colour, std::unique_ptr<Bitmap> mask)
      : GdiObject(ObjectKind::Icon), colour(std::move(colour)), mask(std::move(mask)) {}
  BOOL is_icon = TRUE;
  DWORD hot_x = 0, hot_y = 0;
  std::unique_ptr<Bitmap> colour; // 32-bit
  std::unique_ptr<Bitmap> mask;   // 1-bit, the colour's size, 1 = transparent
};

Bitmap* StockBitmap();
Brush* StockBrush();

// What a blit needs to know of either end: the pixels and the colours that
// convert between monochrome and colour.
struct Surface {
  Bitmap* bitmap = nullptr;
  COLORREF bk = RGB(255, 255, 255);
  COLORREF text = RGB(0, 0, 0);
  COLORREF brush = RGB(255, 255, 255);
};
Surface SurfaceOf(HDC hdc);

// The block operations on surfaces, for callers that have no context.
bool StretchSurface(const Surface& dest, int x, int y, int width, int height, const Surface& src, int src_x, int src_y,
                    int src_width, int src_height, DWORD rop);
bool BlitSurface(const Surface& dest, int x, int y, int width, int height, const Surface& src, int src_x, int src_y,
                 DWORD rop);

} // namespace gdi
