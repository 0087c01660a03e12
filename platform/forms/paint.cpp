/*
 * Carries out a control's drawing on a device context shared with other controls, so each call has
 * to keep within the clip. Rectangles come in relative to the control, Abs moves them to
 * framebuffer coordinates, and they are then cut to clip_. Plain fills and copies are simply cut
 * to size, and the frames are built from fills. Icons and text cannot be cut that way and go
 * through Clipped. Objects selected into a context are put back before the call returns.
 */
#include "platform/forms/paint.h"

#include <algorithm>

namespace forms {

gdi::COLORREF ToRgb(Colour c) {
  gdi::COLORREF out = 0;
  // When the translation fails, the low 24 bits are taken as the colour.
  if (gdi::OleTranslateColor(c, nullptr, &out) != gdi::S_OK) out = c & 0x00FFFFFF;
  return out;
}

static bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

void PaintContext::Fill(const Rect& r, Colour colour) {
  const Rect c = Intersect(Abs(r), clip_);
  if (IsEmpty(c)) return;
  gdi::FillSolidRect(dc_, {c.x, c.y, c.x + c.width, c.y + c.height}, ToRgb(colour));
}

void PaintContext::Blit(const Rect& r, gdi::HDC src, int sx, int sy) {
  const Rect a = Abs(r);
  const Rect c = Intersect(a, clip_);
  if (IsEmpty(c) || !src) return;
  // The source start moves by as much as the clip cut off: with a.x = 10 and c.x = 14, copying
  // starts at sx + 4.
  gdi::BitBlt(dc_, c.x, c.y, c.width, c.height, src, sx + c.x - a.x, sy + c.y - a.y, gdi::SRCCOPY);
}

// Draws with `draw(dc, x, y)` at r's corner; when r is not wholly inside the
// clip, through a scratch copy so that nothing outside the clip changes.
template <class Draw>
static void Clipped(gdi::HDC dc, const Rect& a, const Rect& clip, Draw draw) {
  const Rect c = Intersect(a, clip);
  if (IsEmpty(c)) return;
  // The common case draws straight to the target and saves the scratch bitmap.
  if (Inside(a, clip)) {
    draw(dc, a.x, a.y);
    return;
  }
  gdi::HDC scratch = gdi::CreateCompatibleDC(dc);
  gdi::HBITMAP bits = gdi::CreateCompatibleBitmap(dc, a.width, a.height);
  gdi::HGDIOBJ old = gdi::SelectObject(scratch, bits);
  // The scratch starts with what is already on the target, because text and icons leave pixels
  // between their strokes that must keep their background.
  gdi::BitBlt(scratch, 0, 0, a.width, a.height, dc, a.x, a.y, gdi::SRCCOPY);
  draw(scratch, 0, 0);
  // Only the part inside the clip goes back; the rest of the scratch is dropped.
  gdi::BitBlt(dc, c.x, c.y, c.width, c.height, scratch, c.x - a.x, c.y - a.y, gdi::SRCCOPY);
  // The bitmap has to leave the context before it can be deleted.
  gdi::SelectObject(scratch, old);
  gdi::DeleteObject(bits);
  gdi::DeleteDC(scratch);
}

void PaintContext::DrawIcon(gdi::HANDLE image, int x, int y, int w, int h) {
  if (!image || w <= 0 || h <= 0) return;
  Clipped(dc_, Abs({x, y, w, h}), clip_, [&](gdi::HDC dc, int ox, int oy) {
    gdi::DrawState(dc, nullptr, image, ox, oy, 0, 0, gdi::DST_ICON | gdi::DSS_NORMAL);
  });
}

void PaintContext::DrawPicture(const media::Picture& picture, int x, int y) {
  if (picture.type() == media::kPicTypeIcon) {
    DrawIcon(picture.handle(), x, y, picture.width(), picture.height());
  } else if (picture.type() == media::kPicTypeBitmap) {
    // The picture's bitmap is selected into a context of its own just for the copy and stays the
    // picture's property.
    gdi::HDC src = gdi::CreateCompatibleDC(nullptr);
    gdi::HGDIOBJ old = gdi::SelectObject(src, picture.handle());
    Blit({x, y, picture.width(), picture.height()}, src, 0, 0);
    gdi::SelectObject(src, old);
    gdi::DeleteDC(src);
  }
}

void PaintContext::Text(std::u16string_view text, const Rect& r, gdi::HFONT font, Colour colour, unsigned format) {
  if (text.empty() || r.width <= 0 || r.height <= 0) return;
  Clipped(dc_, Abs(r), clip_, [&](gdi::HDC dc, int ox, int oy) {
    gdi::HGDIOBJ old_font = font ? gdi::SelectObject(dc, font) : nullptr;
    const gdi::COLORREF old_colour = gdi::SetTextColor(dc, ToRgb(colour));
    const int old_mode = gdi::SetBkMode(dc, gdi::TRANSPARENT);
    // The layout rectangle keeps r's full size even when the clip is smaller, so wrapping and
    // alignment do not depend on which part is being repainted.
    gdi::RECT rc{ox, oy, ox + r.width, oy + r.height};
    gdi::DrawTextW(dc, text, &rc, format);
    gdi::SetBkMode(dc, old_mode);
    gdi::SetTextColor(dc, old_colour);
    if (old_font) gdi::SelectObject(dc, old_font);
  });
}

void PaintContext::Line(const Rect& r, Colour colour) {
  // The four strips lie inside r: the last row is y + height - 1 and the last column x + width -
  // 1.
  Fill({r.x, r.y, r.width, 1}, colour);
  Fill({r.x, r.y + r.height - 1, r.width, 1}, colour);
  Fill({r.x, r.y, 1, r.height}, colour);
  Fill({r.x + r.width - 1, r.y, 1, r.height}, colour);
}

// Two nested edges: each a top-left and a bottom-right colour.
static void Edges(PaintContext& pc, const Rect& r, Colour outer_tl, Colour outer_br, Colour inner_tl, Colour inner_br) {
  auto edge = [&](const Rect& e, Colour tl, Colour br) {
    // The top and left strips stop one pixel short, so the top-right and bottom-left corners take
    // the bottom-right colour.
    pc.Fill({e.x, e.y, e.width - 1, 1}, tl);
    pc.Fill({e.x, e.y, 1, e.height - 1}, tl);
    pc.Fill({e.x, e.y + e.height - 1, e.width, 1}, br);
    pc.Fill({e.x + e.width - 1, e.y, 1, e.height}, br);
  };
  edge(r, outer_tl, outer_br);
  // At 2 pixels or less in either direction the inner edge would have no size left.
  if (r.width > 2 && r.height > 2) edge({r.x + 1, r.y + 1, r.width - 2, r.height - 2}, inner_tl, inner_br);
}

constexpr Colour kShadow = gdi::RGB(128, 128, 128);
constexpr Colour kDarkShadow = gdi::RGB(64, 64, 64);
constexpr Colour kLight = gdi::RGB(212, 208, 200);
constexpr Colour kHighlight = gdi::RGB(255, 255, 255);

// Dark at the top left and light at the bottom right reads as sunken; Raised turns this round.
void PaintContext::Sunken(const Rect& r) { Edges(*this, r, kShadow, kHighlight, kDarkShadow, kLight); }
void PaintContext::Raised(const Rect& r) { Edges(*this, r, kHighlight, kDarkShadow, kLight, kShadow); }

TextSize MeasureText(std::u16string_view text, gdi::HFONT font, unsigned format, int wrap_width) {
  gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
  gdi::HGDIOBJ old = font ? gdi::SelectObject(dc, font) : nullptr;
  // Without a wrap width the rectangle is 1 << 20 (1048576) pixels wide, so that ordinary text
  // does not wrap for lack of room.
  gdi::RECT rc{0, 0, wrap_width > 0 ? wrap_width : 1 << 20, 0};
  // An empty text still takes one line.
  const std::u16string_view measured = text.empty() ? std::u16string_view(u" ") : text;
  // DT_CALCRECT draws nothing; it sets rc to the size of the laid-out text and returns the height.
  const int height = gdi::DrawTextW(dc, measured, &rc, format | gdi::DT_CALCRECT);
  if (old) gdi::SelectObject(dc, old);
  gdi::DeleteDC(dc);
  // The blank measured in place of an empty text gives the height, but its width is not reported.
  return {text.empty() ? 0 : int(rc.right - rc.left), height};
}

} // namespace forms
