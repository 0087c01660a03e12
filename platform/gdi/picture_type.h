// What a picture object holds, as the drawing library reads it: one set of
// numbers for the media layer that makes pictures and the layers that draw
// them (the raster layer is the lowest both may use).
#pragma once

#include <cstdint>

namespace gdi {

enum PictureType : std::int16_t {
  kPicTypeEmpty = 0,       // nothing: draws nothing
  kPicTypeBitmap = 1,      // the handle is an HBITMAP
  kPicTypeMetafile = 2,    // never made here; draws nothing
  kPicTypeIcon = 3,        // the handle is an HICON
  kPicTypeEnhMetafile = 4, // never made here; draws nothing
};

} // namespace gdi
