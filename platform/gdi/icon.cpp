// Icons (a colour image and a transparency mask), resized copies, and the
// state drawing that puts bitmaps and icons onto a context.
#include <algorithm>

#include "platform/gdi/objects.h"
#include "platform/gdi/text_runs.h"

namespace gdi {
namespace {

// Makes, copies, inspects and draws icons, and draws plain bitmaps in the normal or disabled look.
// The public functions check a handle's kind with As, build their results in unique_ptrs and
// release them only once complete, so a failed step frees whatever came before it. Copies, format
// changes and scaling go through one nearest-neighbour helper. DrawState splits into an icon path,
// which stretches and honours the mask, and a bitmap path, which clips instead; both hand the
// disabled look to one embossing routine, passing it their own test of which pixels belong to the
// shape.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A nearest-neighbour copy in the given format. Monochrome and colour convert
// with the default colours: white is 1, black is 0.
std::unique_ptr<Bitmap> Resized(const Bitmap& src, int bits_per_pixel, int width, int height) {
  // A size that is not positive or too large ends here as nullptr, so callers need not check sizes
  // first.
  auto out = NewBitmap(width, height, bits_per_pixel);
  if (!out) return nullptr;
  // Surface holds a non-const pointer, hence the cast; the bitmap serves only as the source.
  const Surface from{const_cast<Bitmap*>(&src), kWhite, 0, kWhite};
  const Surface to{out.get(), kWhite, 0, kWhite};
  StretchSurface(to, 0, 0, width, height, from, 0, 0, src.width, src.height, SRCCOPY);
  return out;
}

// Takes ownership of both bitmaps. Accepting null lets callers nest two copies that may fail and
// test one result; the surviving bitmap is then freed.
std::unique_ptr<Icon> NewIcon(std::unique_ptr<Bitmap> colour, std::unique_ptr<Bitmap> mask) {
  if (!colour || !mask) return nullptr;
  return std::make_unique<Icon>(std::move(colour), std::move(mask));
}

// Get reads a monochrome 1 as white and 0 as black, so nonzero means transparent.
bool MaskBit(const Bitmap& mask, int x, int y) { return mask.Get(x, y) != 0; }

// Sets a destination pixel when it lies inside the bitmap.
void Plot(Bitmap& b, int x, int y, std::uint32_t pixel) {
  if (x >= 0 && y >= 0 && x < b.width && y < b.height) b.Set(x, y, pixel);
}

// The classic disabled look: the shape in the highlight colour one pixel to
// the lower right, and in the shadow colour over it.
template <class Opaque>
void DrawEmbossed(Bitmap& dest, int x, int y, int width, int height, Opaque opaque) {
  // The embossing uses system colours, not the object's own.
  COLORREF highlight = kWhite, shadow = RGB(128, 128, 128);
  OleTranslateColor(SystemColour(COLOR_BTNHIGHLIGHT), nullptr, &highlight);
  OleTranslateColor(SystemColour(COLOR_BTNSHADOW), nullptr, &shadow);
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i)
      if (opaque(i, j)) Plot(dest, x + i + 1, y + j + 1, PixelOf(highlight));
  // Where the two shapes overlap the shadow wins. With (0, 0) and (1, 1) opaque, the highlight
  // falls on (1, 1) and (2, 2), then the shadow covers (0, 0) and (1, 1), leaving only (2, 2)
  // light.
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i)
      if (opaque(i, j)) Plot(dest, x + i, y + j, PixelOf(shadow));
}

bool DrawIcon(DC& dc, const Icon& icon, int x, int y, int width, int height, bool disabled) {
  std::unique_ptr<Icon> resized;
  const Icon* drawn = &icon;
  // A side of 0 or less keeps the icon's own length: a 32 x 32 icon drawn with width 16 and height
  // 0 becomes 16 x 32. Without a real change of size no copy is made.
  if ((width > 0 && width != icon.colour->width) || (height > 0 && height != icon.colour->height)) {
    const int w = width > 0 ? width : icon.colour->width, h = height > 0 ? height : icon.colour->height;
    resized = NewIcon(Resized(*icon.colour, 32, w, h), Resized(*icon.mask, 1, w, h));
    if (!resized) return false;
    // The temporary icon stays owned by resized until the function returns, so this pointer is
    // valid throughout the drawing.
    drawn = resized.get();
  }
  const Bitmap& colour = *drawn->colour;
  const Bitmap& mask = *drawn->mask;
  Bitmap& dest = *dc.bitmap;
  if (disabled) {
    DrawEmbossed(dest, x, y, colour.width, colour.height, [&](int i, int j) { return !MaskBit(mask, i, j); });
    return true;
  }
  for (int j = 0; j < colour.height; ++j)
    for (int i = 0; i < colour.width; ++i)
      if (!MaskBit(mask, i, j)) Plot(dest, x + i, y + j, colour.Get(i, j));
  return true;
}

bool DrawBitmap(DC& dc, const Bitmap& bitmap, int x, int y, int width, int height, bool disabled) {
  // Width and height can only cut a bitmap, not stretch it: a 16-pixel-wide bitmap given width 10
  // shows its left 10 columns, and given 32 still shows 16.
  const int w = width > 0 ? std::min(width, bitmap.width) : bitmap.width;
  const int h = height > 0 ? std::min(height, bitmap.height) : bitmap.height;
  if (disabled) { // the dark pixels make the shape, as they would on monochrome
    DrawEmbossed(*dc.bitmap, x, y, w, h, [&](int i, int j) { return !IsLight(ColourOf(bitmap.Get(i, j))); });
    return true;
  }
  const Surface from{const_cast<Bitmap*>(&bitmap), kWhite, 0, kWhite};
  return BlitSurface(SurfaceOf(&dc), x, y, w, h, from, 0, 0, SRCCOPY);
}

} // namespace

HICON CreateIconIndirect(const ICONINFO* info) {
  if (!info) return nullptr;
  const Bitmap* mask = As<Bitmap>(info->hbmMask);
  const Bitmap* colour = As<Bitmap>(info->hbmColor);
  if (!mask) return nullptr;
  std::unique_ptr<Icon> icon;
  if (colour) {
    // The mask is brought to the colour image's size, because drawing looks up both with the same
    // coordinates.
    icon =
        NewIcon(Resized(*colour, 32, colour->width, colour->height), Resized(*mask, 1, colour->width, colour->height));
  } else {
    // A monochrome icon: the mask above, the image below, in one bitmap of double height.
    const int h = mask->height / 2;
    // A mask 64 rows high gives h = 32: rows 0 to 31 become the mask and rows 32 to 63 the image.
    // Height 1 gives h = 0, which NewBitmap refuses.
    auto top = NewBitmap(mask->width, h, 1), image = NewBitmap(mask->width, h, 32);
    if (!top || !image) return nullptr;
    const Surface from{const_cast<Bitmap*>(mask), kWhite, 0, kWhite};
    BlitSurface(Surface{top.get(), kWhite, 0, kWhite}, 0, 0, mask->width, h, from, 0, 0, SRCCOPY);
    BlitSurface(Surface{image.get(), kWhite, 0, kWhite}, 0, 0, mask->width, h, from, 0, h, SRCCOPY);
    icon = NewIcon(std::move(image), std::move(top));
  }
  if (!icon) return nullptr;
  icon->is_icon = info->fIcon ? TRUE : FALSE;
  icon->hot_x = info->xHotspot;
  icon->hot_y = info->yHotspot;
  // The caller now owns the icon and ends it with DestroyIcon; the bitmaps in info remain the
  // caller's.
  return icon.release();
}

BOOL DestroyIcon(HICON hicon) {
  Icon* icon = As<Icon>(hicon);
  if (!icon) return FALSE;
  delete icon;
  return TRUE;
}

BOOL GetIconInfo(HICON hicon, ICONINFO* out) {
  Icon* icon = As<Icon>(hicon);
  if (!icon || !out) return FALSE;
  auto colour = Resized(*icon->colour, 32, icon->colour->width, icon->colour->height);
  auto mask = Resized(*icon->mask, 1, icon->mask->width, icon->mask->height);
  // Both copies must exist before out is touched, so a failure leaves it unchanged.
  if (!colour || !mask) return FALSE;
  out->fIcon = icon->is_icon;
  out->xHotspot = icon->hot_x;
  out->yHotspot = icon->hot_y;
  out->hbmColor = colour.release();
  out->hbmMask = mask.release();
  return TRUE;
}

HANDLE CopyImage(HANDLE image, UINT type, int width, int height, UINT) {
  if (width < 0 || height < 0) return nullptr;
  if (type == IMAGE_ICON) {
    Icon* icon = As<Icon>(image);
    if (!icon) return nullptr;
    // A width or height of 0 keeps that side's present length.
    const int w = width ? width : icon->colour->width, h = height ? height : icon->colour->height;
    auto copy = NewIcon(Resized(*icon->colour, 32, w, h), Resized(*icon->mask, 1, w, h));
    if (!copy) return nullptr;
    copy->is_icon = icon->is_icon;
    copy->hot_x = icon->hot_x;
    copy->hot_y = icon->hot_y;
    return copy.release();
  }
  if (type == IMAGE_BITMAP) {
    Bitmap* bitmap = As<Bitmap>(image);
    if (!bitmap) return nullptr;
    const int w = width ? width : bitmap->width, h = height ? height : bitmap->height;
    // A 24-bit section is copied as a 32-bit bitmap; monochrome stays monochrome.
    return Resized(*bitmap, bitmap->colour() ? 32 : 1, w, h).release();
  }
  return nullptr;
}

BOOL DrawState(HDC hdc, HBRUSH, HANDLE data, int x, int y, int width, int height, UINT flags) {
  DC* dc = As<DC>(hdc);
  if (!dc) return FALSE;
  const bool disabled = flags & DSS_DISABLED;
  // The low four bits name the object and DSS_DISABLED lies above them: 0x23 is a disabled icon.
  switch (flags & 0x000F) {
  case DST_ICON: {
    Icon* icon = As<Icon>(data);
    if (!icon) return FALSE;
    // Plotted pixel by pixel: the box drawn in (and the embossed edge) is covered as a whole.
    const TextOverwrite text(dc->bitmap, x, y, std::max(width, icon->colour->width) + 1,
                             std::max(height, icon->colour->height) + 1);
    return DrawIcon(*dc, *icon, x, y, width, height, disabled) ? TRUE : FALSE;
  }
  case DST_BITMAP: {
    Bitmap* bitmap = As<Bitmap>(data);
    if (!bitmap) return FALSE;
    // The drawing never exceeds the bitmap's own size, so that plus one pixel for the embossed
    // edge is enough. The object is named so that it lives until the drawing is done.
    const TextOverwrite text(dc->bitmap, x, y, bitmap->width + 1, bitmap->height + 1);
    return DrawBitmap(*dc, *bitmap, x, y, width, height, disabled) ? TRUE : FALSE;
  }
  default: return FALSE;
  }
}

} // namespace gdi
