// What a control's Paint receives: the window framebuffer's context, the
// control's rectangle in it and the part that may be drawn. The helpers
// clip to that part, since the raster layer clips only to the bitmap.
#pragma once

#include <string_view>

#include "platform/forms/types.h"
#include "platform/gdi/gdi.h"
#include "platform/media/picture.h"

namespace forms {

class PaintContext {
public:
  PaintContext(gdi::HDC dc, Rect rect, Rect clip) : dc_(dc), rect_(rect), clip_(Intersect(rect, clip)) {}

  gdi::HDC dc() const { return dc_; }
  const Rect& rect() const { return rect_; } // the control, framebuffer coordinates
  const Rect& clip() const { return clip_; } // within rect

  // Rectangles here are relative to the control's top-left corner.
  void Fill(const Rect& r, Colour colour);
  // A copy of src's (sx, sy) block to r (SRCCOPY), clipped.
  void Blit(const Rect& r, gdi::HDC src, int sx, int sy);
  // An icon drawn at (x, y) at its own size, through its mask.
  void DrawIcon(gdi::HANDLE icon, int x, int y, int w, int h);
  // A picture at (x, y) at its own size: a bitmap copied, an icon through
  // its mask; an empty picture draws nothing.
  void DrawPicture(const media::Picture& picture, int x, int y);
  // Text in `font` and `colour` within r (gdi::DrawTextW format flags),
  // transparent background.
  void Text(std::u16string_view text, const Rect& r, gdi::HFONT font, Colour colour, unsigned format);
  // Frames: a 2-pixel sunken or raised edge, or a 1-pixel line.
  void Sunken(const Rect& r);
  void Raised(const Rect& r);
  void Line(const Rect& r, Colour colour);

private:
  Rect Abs(const Rect& r) const { return {rect_.x + r.x, rect_.y + r.y, r.width, r.height}; }

  gdi::HDC dc_;
  Rect rect_;
  Rect clip_;
};

// An OLE colour (plain or system) as RGB.
gdi::COLORREF ToRgb(Colour c);

// Text measurement in a font: width and height of the laid-out text.
struct TextSize {
  int width = 0, height = 0;
};
TextSize MeasureText(std::u16string_view text, gdi::HFONT font, unsigned format, int wrap_width = 0);

} // namespace forms
