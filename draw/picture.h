// The picture object the drawing library reads: what a picture surface holds
// after a picture file has been loaded into it. Only the type and the handle
// are read; the media layer fills them in.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"

namespace DrawEffect {

// The picture types, as 16-bit numbers.
constexpr std::int16_t PICTYPE_NONE = 0;        // empty: draws nothing
constexpr std::int16_t PICTYPE_BITMAP = 1;      // handle is an HBITMAP
constexpr std::int16_t PICTYPE_METAFILE = 2;    // draws nothing
constexpr std::int16_t PICTYPE_ICON = 3;        // handle is an HICON
constexpr std::int16_t PICTYPE_ENHMETAFILE = 4; // draws nothing

// Does not own its handle: whoever loaded the picture keeps and releases it.
struct PictureRef {
  std::int16_t type = PICTYPE_NONE;
  gdi::HANDLE handle = nullptr;
};

} // namespace DrawEffect
