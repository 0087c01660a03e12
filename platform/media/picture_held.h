// The shared record behind a Picture: the gdi object, released with the last
// owner, and the pixel bytes it counts against the budget.
#pragma once

#include "platform/media/picture.h"

namespace media {

struct Picture::Held {
  Held(PictureType type, gdi::HANDLE handle, int width, int height);
  ~Held();
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

  const PictureType type;
  const gdi::HANDLE handle;
  const int width;
  const int height;
  const std::size_t bytes;
};

} // namespace media
