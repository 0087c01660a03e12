// Bitmaps in their three formats, and the device-independent rows that
// carry 24-bit pixels in and out of them.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <utility>

#include "platform/gdi/objects.h"
#include "platform/gdi/text_runs.h"

namespace gdi {
namespace {

// Larger bitmaps are refused rather than risk an allocation the process cannot survive.
constexpr long long kMaxPixels = 1LL << 26;
// The per-side limit keeps the row arithmetic inside int: a 32-bit row takes at most 32768 * 4 =
// 131072 bytes.
constexpr int kMaxSide = 1 << 15;

// Monochrome rows are padded to 2 bytes, 24-bit rows to 4. A width of 5 gives 2 bytes at 1 bit per
// pixel, and 15 rounded up to 16 at 24.
int RowBytes(int width, int bits_per_pixel) {
  switch (bits_per_pixel) {
  case 1: return (width + 15) / 16 * 2;
  case 24: return (width * 3 + 3) & ~3;
  default: return width * 4;
  }
}

// The layout of rows that GetDIBits and SetDIBits exchange.
struct DibLayout {
  int width = 0;
  int bytes_per_pixel = 0;
  int row_bytes = 0;
  bool bottom_up = true;
};

// Only the sign of biHeight is used, for the row order; how many rows are moved comes from the
// caller's start and lines.
bool LayoutOf(const BITMAPINFO* info, DibLayout* out) {
  if (!info) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biWidth <= 0 || h.biWidth > kMaxSide || h.biHeight == 0 || h.biCompression != BI_RGB) return false;
  if (h.biBitCount != 24 && h.biBitCount != 32) return false;
  out->width = h.biWidth;
  out->bytes_per_pixel = h.biBitCount / 8;
  out->row_bytes = (h.biWidth * out->bytes_per_pixel + 3) & ~3;
  out->bottom_up = h.biHeight > 0;
  return true;
}

// Rows [start, start + lines) counted from the bottom, clamped to the bitmap.
bool LinesOf(const Bitmap& b, UINT start, UINT lines, int* first, int* count) {
  if (start >= UINT(b.height)) return false;
  *first = int(start);
  *count = int(std::min<UINT>(lines, UINT(b.height) - start));
  return *count > 0;
}

// Only uniqueness matters, so relaxed ordering is enough. The first serial is 1.
std::uint64_t NextSerial() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

// Both limits must hold: 32768 x 2048 is exactly kMaxPixels, so 32768 x 2049 is refused although
// each side is allowed.
bool BitmapSizeAllowed(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
         static_cast<long long>(width) * height <= kMaxPixels;
}

namespace {

// A buffer whose bytes are not cleared: each user clears or fills it.
std::shared_ptr<BYTE[]> NewBuffer(std::size_t size) { return std::make_shared_for_overwrite<BYTE[]>(size); }

} // namespace

// row_bytes, size_ and pixels_ each depend on the one before, and members initialise in
// declaration order, so the class must keep declaring them in that order.
Bitmap::Bitmap(int width, int height, int bits_per_pixel, bool bottom_up)
    : GdiObject(ObjectKind::Bitmap), width(width), height(height), bits_per_pixel(bits_per_pixel),
      row_bytes(RowBytes(width, bits_per_pixel)), bottom_up_(bottom_up), serial_(NextSerial()),
      size_(std::size_t(row_bytes) * height), pixels_(NewBuffer(size_)) {}

Bitmap::Bitmap(int width, int height, int bits_per_pixel, StockTag)
    : GdiObject(ObjectKind::Bitmap, StockTag{}), width(width), height(height), bits_per_pixel(bits_per_pixel),
      row_bytes(RowBytes(width, bits_per_pixel)), serial_(NextSerial()), size_(std::size_t(row_bytes) * height),
      pixels_(NewBuffer(size_)) {}

Bitmap::~Bitmap() = default;

// Zeroing is put off until the pixels are first needed, which spares it for a bitmap that is
// overwritten whole. Dropping blank_ keeps a later call from wiping what has been drawn since.
const BYTE* Bitmap::ClearedBits() const {
  std::memset(pixels_.get(), 0, size_);
  blank_ = false;
  return pixels_.get();
}

// The copy half of copy-on-write. Only this bitmap's flag is cleared; the other holder keeps its
// own until it comes here, finds itself the sole user and skips the copy.
void Bitmap::Unshare() const {
  shared_ = false;
  if (pixels_.use_count() == 1) return;           // the other holder has let go
  std::shared_ptr<BYTE[]> own = NewBuffer(size_); // a shared buffer is never blank: copy it
  std::memcpy(own.get(), pixels_.get(), size_);
  pixels_ = std::move(own);
}

BYTE* Bitmap::OwnBits() {
  Unshare();
  return const_cast<BYTE*>(std::as_const(*this).Bits());
}

// For callers that replace all Size() bytes: a shared buffer is swapped for a fresh one without
// copying, and a blank one is not cleared, so whatever is left unwritten is indeterminate.
BYTE* Bitmap::BitsToOverwrite() {
  ++changes_;
  if (pixels_.use_count() > 1) pixels_ = NewBuffer(size_);
  blank_ = shared_ = false;
  return pixels_.get();
}

// Unsharing comes first because it may move the pixels to another buffer, and the address returned
// here is meant to be kept.
const BYTE* Bitmap::PinnedBits() const {
  Unshare();
  pinned_ = true;
  return Bits();
}

// Takes a reference to the other's buffer instead of copying it. Width, height and row size stay
// as they are, so both bitmaps must already have the same layout.
void Bitmap::SharePixels(const Bitmap& other) {
  ++changes_;
  other.Bits(); // cleared first, so that a blank buffer is never shared
  pixels_ = other.pixels_;
  blank_ = false;
  // Both sides are marked, since either may be the first to write.
  shared_ = other.shared_ = true;
}

std::uint32_t Bitmap::Get(int x, int y) const {
  const BYTE* row = Row(y);
  switch (bits_per_pixel) {
  // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5. A set bit
  // reads as white, a clear one as black.
  case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1 ? kRgbMask : 0;
  case 24: return std::uint32_t(row[x * 3]) | std::uint32_t(row[x * 3 + 1]) << 8 | std::uint32_t(row[x * 3 + 2]) << 16;
  default: return reinterpret_cast<const std::uint32_t*>(row)[x] & kRgbMask;
  }
}

void Bitmap::Set(int x, int y, std::uint32_t pixel) {
  BYTE* row = Row(y);
  switch (bits_per_pixel) {
  case 1: {
    const BYTE bit = BYTE(0x80 >> (x & 7));
    // One bit cannot hold a colour, so it is reduced to light or dark; Get then returns white or
    // black, not the colour that was set.
    if (IsLight(ColourOf(pixel))) row[x >> 3] |= bit;
    else row[x >> 3] &= BYTE(~bit);
    break;
  }
  case 24:
    row[x * 3] = BYTE(pixel);
    row[x * 3 + 1] = BYTE(pixel >> 8);
    row[x * 3 + 2] = BYTE(pixel >> 16);
    break;
  default: reinterpret_cast<std::uint32_t*>(row)[x] = pixel & kRgbMask;
  }
}

// The size is checked before the constructor multiplies it, and a failed allocation becomes
// nullptr, so the Create functions report both as a null handle.
std::unique_ptr<Bitmap> NewBitmap(int width, int height, int bits_per_pixel, bool bottom_up) {
  if (!BitmapSizeAllowed(width, height)) return nullptr;
  try {
    return std::make_unique<Bitmap>(width, height, bits_per_pixel, bottom_up);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

Bitmap* StockBitmap() {
  struct Stock : Bitmap {
    Stock() : Bitmap(1, 1, 1, StockTag{}) {}
  };
  static Stock* const stock = new Stock; // never freed: contexts may outlive static destruction
  return stock;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  DC* dc = As<DC>(hdc);
  if (hdc && !dc) return nullptr;
  // Follows the bitmap selected in the DC, as GDI does: a memory DC still holding the 1 x 1
  // monochrome stock bitmap yields a monochrome result. A null hdc gives 32 bits.
  const int bpp = dc && !dc->bitmap->colour() ? 1 : 32;
  return NewBitmap(width, height, bpp).release();
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
  if (planes != 1 || (bits_per_pixel != 1 && bits_per_pixel != 32)) return nullptr;
  auto bitmap = NewBitmap(width, height, int(bits_per_pixel));
  if (!bitmap) return nullptr;
  if (bits) {
    // The caller's rows must already have this bitmap's padding, as Size() bytes are copied in one
    // block.
    std::memcpy(bitmap->BitsToOverwrite(), bits, bitmap->Size());
    if (bits_per_pixel == 32) {
      for (int y = 0; y < height; ++y) {
        std::uint32_t* row = bitmap->Row32(y);
        // Callers may leave anything in the top byte; stored 32-bit pixels keep only the kRgbMask
        // bits, as Set does.
        for (int x = 0; x < width; ++x) row[x] &= kRgbMask;
      }
    }
  }
  return bitmap.release();
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD) {
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS || section) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // INT32_MIN is refused because negating it below would overflow.
  if (h.biBitCount != 24 || h.biCompression != BI_RGB || h.biHeight == INT32_MIN) return nullptr;
  auto bitmap = NewBitmap(h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight, 24, h.biHeight > 0);
  if (!bitmap) return nullptr;
  bitmap->dib_section = true;
  // Pinned because the program draws straight through this address for as long as the bitmap
  // lives.
  BYTE* own = bitmap->PinnedBits();
  if (bits) *bits = own;
  return bitmap.release();
}

int GetDIBits(HDC, HBITMAP hbitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
  Bitmap* b = As<Bitmap>(hbitmap);
  if (!b || !info || usage != DIB_RGB_COLORS) return 0;
  if (!bits) { // the caller asks for the bitmap's layout
    BITMAPINFOHEADER& h = info->bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = b->width;
    h.biHeight = b->height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    h.biSizeImage = DWORD(RowBytes(b->width, 24)) * b->height;
    return b->height;
  }
  DibLayout layout;
  int first = 0, count = 0;
  if (!LayoutOf(info, &layout) || !LinesOf(*b, start, lines, &first, &count)) return 0;
  const int columns = std::min(layout.width, b->width);
  BYTE* out = static_cast<BYTE*>(bits);
  for (int i = 0; i < count; ++i) {
    const int from_bottom = first + i;
    const int y = b->height - 1 - from_bottom;
    // Rows are visited from the bottom up, so a top-down buffer is filled from its end: with count
    // 3, i = 0 goes to row 2.
    BYTE* row = out + std::size_t(layout.bottom_up ? i : count - 1 - i) * layout.row_bytes;
    // Clears what the loop below does not write: the row padding, columns beyond the bitmap's
    // width and the fourth byte of 32-bit pixels.
    std::memset(row, 0, layout.row_bytes);
    const Bitmap& from = *b;
    const std::uint32_t* colour = from.bits_per_pixel == 32 ? from.Row32(y) : nullptr;
    for (int x = 0; x < columns; ++x) {
      const std::uint32_t p = colour ? colour[x] : from.Get(x, y);
      BYTE* px = row + x * layout.bytes_per_pixel;
      px[0] = BYTE(p);
      px[1] = BYTE(p >> 8);
      px[2] = BYTE(p >> 16);
    }
  }
  return count;
}

int SetDIBits(HDC, HBITMAP hbitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  Bitmap* b = As<Bitmap>(hbitmap);
  DibLayout layout;
  int first = 0, count = 0;
  if (!b || !bits || usage != DIB_RGB_COLORS || !LayoutOf(info, &layout) || !LinesOf(*b, start, lines, &first, &count))
    return 0;
  // When the source is narrower than the bitmap, the columns to its right keep their pixels.
  const int columns = std::min(layout.width, b->width);
  const BYTE* in = static_cast<const BYTE*>(bits);
  for (int i = 0; i < count; ++i) {
    const int y = b->height - 1 - (first + i);
    const BYTE* row = in + std::size_t(layout.bottom_up ? i : count - 1 - i) * layout.row_bytes;
    std::uint32_t* colour = b->bits_per_pixel == 32 ? b->Row32(y) : nullptr;
    for (int x = 0; x < columns; ++x) {
      const BYTE* px = row + x * layout.bytes_per_pixel;
      const std::uint32_t p = std::uint32_t(px[0]) | std::uint32_t(px[1]) << 8 | std::uint32_t(px[2]) << 16;
      // No mask is needed, as p is built from three bytes. The other formats go through Set, which
      // packs or thresholds the pixel.
      if (colour) colour[x] = p;
      else b->Set(x, y, p);
    }
  }
  return count;
}

namespace {

// A view to write through of a Bitmap, to read only of a const Bitmap.
template <class View, class B>
View ViewOf(B* b) {
  if (!b) return {};
  View view;
  view.width = b->width;
  view.height = b->height;
  view.bits_per_pixel = b->bits_per_pixel;
  // Negative for bottom-up storage, so row0 + y * stride reaches row y counted from the top in
  // either order.
  view.stride = b->bottom_up() ? -b->row_bytes : b->row_bytes;
  // Must precede Row(0): pinning can replace a shared buffer, which would leave an earlier row
  // address pointing into the old one.
  b->PinnedBits();
  view.row0 = b->Row(0);
  return view;
}

} // namespace

BitmapView ViewBitmap(HBITMAP hbitmap) { return ViewOf<BitmapView>(As<Bitmap>(hbitmap)); }

// The const cast makes ViewOf use the const accessors, so reading does not go through the write
// path.
PixelsView ReadBitmap(HBITMAP hbitmap) { return ViewOf<PixelsView>(static_cast<const Bitmap*>(As<Bitmap>(hbitmap))); }

BitmapVersion VersionOf(HBITMAP hbitmap) {
  const Bitmap* b = As<Bitmap>(hbitmap);
  // A DIB section can be drawn on through its raw pointer without changes_ moving, so an equal
  // version would not prove equal pixels; it gets an empty version.
  if (!b || b->dib_section || b->stock) return {};
  return {b->serial(), b->changes(), true};
}

int GetObject(HGDIOBJ object, int size, void* out) {
  Bitmap* b = As<Bitmap>(object);
  if (!b || !out || size <= 0) return 0;
  BITMAP info{};
  info.bmType = 0;
  info.bmWidth = b->width;
  info.bmHeight = b->height;
  info.bmWidthBytes = b->row_bytes;
  info.bmPlanes = 1;
  info.bmBitsPixel = WORD(b->bits_per_pixel);
  info.bmBits = b->dib_section ? b->PinnedBits() : nullptr;
  // A smaller caller buffer receives only the leading bytes of the structure, and the return value
  // says how many.
  const int n = std::min<int>(size, sizeof info);
  std::memcpy(out, &info, n);
  return n;
}

} // namespace gdi
