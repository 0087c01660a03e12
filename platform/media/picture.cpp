// The picture object and the count of pixel bytes every picture alive holds.
#include "platform/media/picture.h"

#include <atomic>

#include "platform/io/limits.h"
#include "platform/media/picture_held.h"

namespace media {
namespace {

// Held adds its size here when built and takes the same amount off when destroyed, so a picture
// with several owners counts once.
std::atomic<std::size_t> g_held_bytes{0};
std::atomic<std::size_t> g_budget{0}; // 0: the limit

// Both sides are widened before they are multiplied, so the product is not computed in int. A 32 x
// 32 icon counts 1024 * 4 + 1024 / 8 = 4224 bytes, a bitmap of that size 4096.
std::size_t BytesOf(PictureType type, int width, int height) {
  const std::size_t pixels = std::size_t(width) * std::size_t(height);
  // An icon keeps its colour bitmap and a 1-bit mask.
  return type == kPicTypeIcon ? pixels * 4 + pixels / 8 : pixels * 4;
}

} // namespace

Picture::Held::Held(PictureType type, gdi::HANDLE handle, int width, int height)
    : type(type), handle(handle), width(width), height(height), bytes(BytesOf(type, width, height)) {
  g_held_bytes += bytes;
}

// Runs when the last shared owner goes, so the gdi object is released once and its bytes leave the
// count with it.
Picture::Held::~Held() {
  if (type == kPicTypeBitmap) gdi::DeleteObject(handle);
  else if (type == kPicTypeIcon) gdi::DestroyIcon(static_cast<gdi::HICON>(handle));
  g_held_bytes -= bytes;
}

std::int64_t MaxPixels(PictureRole role) {
  return role == PictureRole::Sprite ? io::limits::kSpritePicturePixels : io::limits::kStagePicturePixels;
}

// A null handle gives the empty picture and counts nothing. Otherwise Held owns the bitmap from
// here, and the caller must not delete it.
Picture Picture::FromBitmap(gdi::HBITMAP bitmap, int width, int height) {
  if (!bitmap) return Picture();
  return Picture(std::make_shared<const Held>(kPicTypeBitmap, bitmap, width, height));
}

Picture Picture::FromIcon(gdi::HICON icon, int width, int height) {
  if (!icon) return Picture();
  return Picture(std::make_shared<const Held>(kPicTypeIcon, icon, width, height));
}

PictureType Picture::type() const { return held_ ? held_->type : kPicTypeEmpty; }
gdi::HANDLE Picture::handle() const { return held_ ? held_->handle : nullptr; }
int Picture::width() const { return held_ ? held_->width : 0; }
int Picture::height() const { return held_ ? held_->height : 0; }
std::size_t Picture::held_bytes() const { return held_ ? held_->bytes : 0; }

gdi::HBITMAP Picture::bitmap() const {
  return type() == kPicTypeBitmap ? static_cast<gdi::HBITMAP>(handle()) : nullptr;
}

gdi::HICON Picture::icon() const { return type() == kPicTypeIcon ? static_cast<gdi::HICON>(handle()) : nullptr; }

// Copies the pointer, not the pixels, so the count of held bytes stays the same.
Picture Picture::Share() const { return Picture(held_); }

void Picture::Reset() { held_.reset(); }

std::size_t HeldPictureBytes() { return g_held_bytes.load(); }

std::size_t HeldPictureBudget() {
  // Read once, so that a budget reset to 0 by another thread between the test and the return
  // cannot come back as 0.
  const std::size_t set = g_budget.load();
  return set ? set : io::limits::kHeldPictureBytes;
}

void SetHeldPictureBudget(std::size_t bytes) { g_budget = bytes; }

} // namespace media
