// Pictures loaded from files by their content, whatever their name: BMP, PNG,
// JPEG, GIF and ICO (decoded by SDL2_image). A bitmap becomes a 32-bit colour
// gdi bitmap (alpha dropped, nothing composited); an ICO file becomes a gdi
// icon whose mask comes from the alpha channel (alpha < 128 transparent, the
// colour black there).
#pragma once

#include <string>
#include <string_view>

#include "platform/gdi/gdi.h"

namespace media {

enum PictureType : int { kPicTypeEmpty = 0, kPicTypeBitmap = 1, kPicTypeIcon = 3 };

// Larger pictures are refused before they are decoded.
inline constexpr int kMaxPictureSide = 8192;

// Owns its gdi object: an HBITMAP (type 1), an HICON (type 3) or nothing
// (type 0). Move-only.
class Picture {
public:
  Picture() = default;
  ~Picture();
  Picture(Picture&& other) noexcept;
  Picture& operator=(Picture&& other) noexcept;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  // Take ownership of an object made elsewhere.
  static Picture FromBitmap(gdi::HBITMAP bitmap, int width, int height);
  static Picture FromIcon(gdi::HICON icon, int width, int height);

  int type() const { return type_; }
  gdi::HANDLE handle() const { return handle_; }
  gdi::HBITMAP bitmap() const; // nullptr unless type 1
  gdi::HICON icon() const;     // nullptr unless type 3
  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return type_ == kPicTypeEmpty; }

  void Reset(); // back to the empty picture, releasing the object

private:
  Picture(int type, gdi::HANDLE handle, int width, int height);

  int type_ = kPicTypeEmpty;
  gdi::HANDLE handle_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

// path is a file-system path. A missing, empty, truncated, oversized or
// unreadable file gives the empty picture and one line on standard error
// naming the file.
Picture LoadPicture(const std::string& path);
// The same over bytes in memory; name is used in the message.
Picture LoadPictureFromMemory(std::string_view bytes, const std::string& name);

} // namespace media
