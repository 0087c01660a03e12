#include "platform/forms/controls.h"
#include "platform/forms/paint.h"

namespace forms {

Image::Image(ParentRef parent, std::string name, int left, int top, int width, int height)
    : Control(parent, std::move(name), left, top, width, height) {}

void Image::set_picture(media::Picture picture) { Restyle(picture_, std::move(picture)); }

// The context's clip lies within the control, so the picture is cut at its edges.
void Image::Paint(PaintContext& pc) { pc.DrawPicture(picture_, 0, 0); }

} // namespace forms
