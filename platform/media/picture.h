// Pictures loaded from files by their content, whatever their name: BMP, PNG,
// JPEG, GIF and ICO (decoders.h says by what). A bitmap becomes a 32-bit
// colour gdi bitmap (alpha dropped, nothing composited); an ICO file becomes
// a gdi icon whose mask comes from its image's alpha and AND mask (alpha <
// 128 transparent, the colour black there).
//
// Limits (platform/io/limits.h): the file's size, the decoded size by role,
// and one budget for every decoded picture alive. A picture past any of them
// is refused before it is decoded, like a missing file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gdi/gdi.h"
#include "platform/gdi/picture_type.h"

namespace media {

using gdi::kPicTypeBitmap;
using gdi::kPicTypeEmpty;
using gdi::kPicTypeIcon;
using gdi::PictureType;

// Larger sides are refused before a picture is decoded.
inline constexpr int kMaxPictureSide = 8192;

// What a picture is for decides how large it may be once decoded.
enum class PictureRole {
  Stage,  // backgrounds, event pictures, the front end's artwork and icons
  Sprite, // the stage's characters
};
std::int64_t MaxPixels(PictureRole role);

// Owns its gdi object: an HBITMAP (type 1), an HICON (type 3) or nothing
// (type 0). Move-only; Share() makes a second owner of the same object for
// readers (the picture cache and a surface showing the picture). Nobody
// draws into a picture's own object, so sharing it is safe.
class Picture {
public:
  Picture() = default;
  ~Picture() = default;
  Picture(Picture&& other) noexcept = default;
  Picture& operator=(Picture&& other) noexcept = default;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  // Take ownership of an object made elsewhere.
  static Picture FromBitmap(gdi::HBITMAP bitmap, int width, int height);
  static Picture FromIcon(gdi::HICON icon, int width, int height);

  PictureType type() const;
  gdi::HANDLE handle() const;
  gdi::HBITMAP bitmap() const; // nullptr unless type 1
  gdi::HICON icon() const;     // nullptr unless type 3
  int width() const;
  int height() const;
  bool empty() const { return type() == kPicTypeEmpty; }
  // The bytes of pixels it keeps alive, counted against the budget.
  std::size_t held_bytes() const;

  Picture Share() const;
  void Reset(); // back to the empty picture; the object goes with its last owner

  struct Held;

private:
  explicit Picture(std::shared_ptr<const Held> held) : held_(std::move(held)) {}
  std::shared_ptr<const Held> held_;
  friend class PictureCache;
};

// Bytes of pixels held by every picture alive, and the budget they share
// (io::limits::kHeldPictureBytes unless a test set another; 0 restores it).
std::size_t HeldPictureBytes();
std::size_t HeldPictureBudget();
void SetHeldPictureBudget(std::size_t bytes);

// path is a file-system path, opened without blocking and only when it is a
// regular file. A missing, special, empty, truncated, oversized or
// undecodable file, or one past the budget, gives the empty picture and its
// reason in *reason; without reason (the program's own artwork) the failure
// is reported on standard error, naming the file. A file loaded before and
// unchanged since (same file, size and modification time) comes from the
// picture cache without being decoded again.
Picture LoadPicture(const std::string& path, PictureRole role = PictureRole::Stage, std::string* reason = nullptr);
// Bytes in memory, never cached; name is used when reporting.
Picture LoadPictureFromMemory(std::string_view bytes, const std::string& name, PictureRole role = PictureRole::Stage,
                              std::string* reason = nullptr);

// Test hooks: pictures decoded since the program started, and emptying the
// cache (the pictures still shown elsewhere stay alive with their owners).
std::uint64_t PictureDecodeCount();
void ClearPictureCache();

} // namespace media
