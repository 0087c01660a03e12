// Decoded pictures handed from a helper process to this one. The helper
// loads files the usual way and packs each picture it decoded with the
// identity of its file; this process unpacks them into the picture cache,
// where LoadPicture finds them as though it had decoded them itself. A file
// that has changed since the helper read it is not taken, nor is anything
// that does not unpack whole: LoadPicture then decodes the file as ever.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace media {

// Loads path (a stage picture) and appends it packed to *out, unless it is
// no bitmap or would take *out past max_bytes. False when nothing was added.
bool PackPicture(const std::string& path, std::size_t max_bytes, std::string* out);

// Takes every packed picture in `packed` into the cache; how many were taken.
int UnpackIntoPictureCache(std::string_view packed);

} // namespace media
