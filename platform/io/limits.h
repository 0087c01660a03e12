// How much the program reads and holds, named once. Past a limit a file is
// treated as missing: one line on standard error and the same fallback.
// The README's "Limits" table lists these values.
#pragma once

#include <cstddef>
#include <cstdint>

namespace io::limits {

// A chapter file, and one line of it (bytes, before decoding).
inline constexpr std::size_t kChapterFileBytes = 4u << 20;
inline constexpr std::size_t kScriptLineBytes = 64u << 10;
// A sound file.
inline constexpr std::size_t kSoundFileBytes = 64u << 20;
// A picture file as stored.
inline constexpr std::size_t kPictureFileBytes = 32u << 20;
// Decoded sizes by role, in pixels: stage pictures (backgrounds, event
// pictures, the front end's artwork) and sprites.
inline constexpr std::int64_t kStagePicturePixels = 4096 * 4096;
inline constexpr std::int64_t kSpritePicturePixels = 2048 * 4096;
// Every decoded picture held at once (the stage's layers, the sprite
// holders, the picture cache), in bytes of 32-bit pixels.
inline constexpr std::size_t kHeldPictureBytes = 256u << 20;
// The part of it the picture cache may keep: the pictures of a few scenes
// (a 600 x 400 background is 0.9 MiB).
inline constexpr std::size_t kPictureCacheBytes = 16u << 20;
// The settings file; a larger one is moved aside like one that does not parse.
inline constexpr std::size_t kSettingsFileBytes = 16u << 20;

} // namespace io::limits
