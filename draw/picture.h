// The picture object the drawing library reads: what a picture surface holds
// after a picture file has been loaded into it. Only the type and the handle
// are read; the media layer fills them in, with its own picture types.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/media/picture_type.h"

namespace DrawEffect {

// The design's names for the media layer's picture types.
constexpr media::PictureType PICTYPE_NONE = media::kPicTypeEmpty;
constexpr media::PictureType PICTYPE_BITMAP = media::kPicTypeBitmap;
constexpr media::PictureType PICTYPE_METAFILE = media::kPicTypeMetafile;
constexpr media::PictureType PICTYPE_ICON = media::kPicTypeIcon;
constexpr media::PictureType PICTYPE_ENHMETAFILE = media::kPicTypeEnhMetafile;

// Does not own its handle: whoever loaded the picture keeps and releases it.
// The type is any 16-bit number; those that are no bitmap or icon draw nothing.
struct PictureRef {
  std::int16_t type = PICTYPE_NONE;
  gdi::HANDLE handle = nullptr;
};

} // namespace DrawEffect
