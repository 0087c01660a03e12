// SDL keys to the classic virtual-key numbers the toolkit speaks.
#pragma once

#include <cstdint>

namespace backend {

// 0 for a key the program has no number for. Letters and digits fall back to
// the key's place on the keyboard when the layout gives them no Latin symbol,
// so shortcuts work on any layout.
int VirtualKeyFromSdl(std::int32_t sdl_keycode, int sdl_scancode);

} // namespace backend
