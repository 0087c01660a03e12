// The library state of DrawEffect: one instance for the whole run.
#include "draw/draw_effect.h"

namespace DrawEffect {

gdi::OLE_COLOR mask_color = 0;
gdi::OLE_COLOR effect_color = 0;
std::int16_t mask_mode = 0;
std::vector<std::uint8_t> pixel_buffer;

} // namespace DrawEffect
