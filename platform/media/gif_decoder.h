// GIF pictures, decoded here rather than by the image library: its decoder
// reads out of bounds on some damaged files, and a picture file is outside
// input that must never bring the program down.
#pragma once

#include <SDL.h>

#include <string_view>

namespace media {

// The first frame of a GIF on its logical screen, as a 32-bit ARGB surface
// (the caller frees it). Pixels the frame leaves out, transparent ones
// included, take the screen's background colour; a frame whose data stops
// early keeps what it had. nullptr, with SDL_GetError() saying why, when
// the bytes are no GIF this can read.
SDL_Surface* DecodeGif(std::string_view bytes);

} // namespace media
