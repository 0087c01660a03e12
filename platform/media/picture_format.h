// Recognises a picture file by its first bytes and reads the size its header
// claims, so that a forged header is refused before a decoder allocates for it.
#pragma once

#include <string>
#include <string_view>

namespace media {

enum class PictureFormat { Unknown, Bmp, Png, Jpeg, Gif, Ico };

struct PictureHeader {
  PictureFormat format = PictureFormat::Unknown;
  int width = 0; // the largest extent a decoder may allocate for
  int height = 0;
  std::string problem; // empty when the header is sound and within the limits
};

// Checks the header (and, where the format makes it cheap, that the file is
// complete) against sides of at most max_side pixels.
PictureHeader SniffPicture(std::string_view bytes, int max_side);

const char* FormatName(PictureFormat format);

} // namespace media
