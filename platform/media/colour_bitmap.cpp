/*
 * Creates and addresses the 32-bit bitmaps that decoders fill, and settles ownership when a decode
 * ends.
 */
#include "platform/media/decoders.h"

namespace media {

DecodedBitmap FinishDecode(bool decoded, gdi::HBITMAP bitmap, DecodedBitmap out, const char* why) {
  if (decoded) {
    out.bitmap = bitmap;
    return out;
  }
  if (bitmap) gdi::DeleteObject(bitmap);
  // Resets the size as well, so a failed result carries nothing but its reason.
  out = DecodedBitmap();
  out.why = why;
  return out;
}

gdi::HBITMAP NewColourBitmap(int width, int height) {
  gdi::HBITMAP bitmap = gdi::CreateBitmap(width, height, 1, 32, nullptr);
  const gdi::BitmapView view = gdi::ViewBitmap(bitmap);
  // Callers write whole 32-bit pixels through ColourRow, so a bitmap of another depth or size is
  // released.
  if (!bitmap || view.bits_per_pixel != 32 || view.width != width || view.height != height) {
    if (bitmap) gdi::DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

std::uint32_t* ColourRow(gdi::HBITMAP bitmap, int y) {
  const gdi::BitmapView view = gdi::ViewBitmap(bitmap);
  return reinterpret_cast<std::uint32_t*>(view.row0 + std::ptrdiff_t(y) * view.stride);
}

} // namespace media
