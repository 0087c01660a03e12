// The picture object the drawing library reads: what a picture surface holds
// after a picture file has been loaded into it. Only the type and the handle
// are read; the media layer fills them in.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/gdi/picture_type.h"

namespace DrawEffect {

// The design's names for the picture types.
constexpr gdi::PictureType PICTYPE_NONE = gdi::kPicTypeEmpty;
constexpr gdi::PictureType PICTYPE_BITMAP = gdi::kPicTypeBitmap;
constexpr gdi::PictureType PICTYPE_METAFILE = gdi::kPicTypeMetafile;
constexpr gdi::PictureType PICTYPE_ICON = gdi::kPicTypeIcon;
constexpr gdi::PictureType PICTYPE_ENHMETAFILE = gdi::kPicTypeEnhMetafile;

// Does not own its handle: whoever loaded the picture keeps and releases it.
// The type is any 16-bit number; those that are no bitmap or icon draw nothing.
struct PictureRef {
  std::int16_t type = PICTYPE_NONE;
  gdi::HANDLE handle = nullptr;
};

} // namespace DrawEffect
