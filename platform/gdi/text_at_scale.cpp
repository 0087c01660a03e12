// A bitmap's recorded glyphs drawn again over its enlarged picture, at the
// enlargement's own resolution: first every glyph's background given back
// (the 1x pixels from before it, the oldest glyph's last, so that text drawn
// over text finds what was there before any), then the glyphs in the order
// they were drawn, each with the same face at `scale` times its size, its
// pen at `scale` times its 1x position.
#include <algorithm>
#include <cstring>

#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/rows/glyph_rows.h"
#include "platform/gdi/text_runs.h"

namespace gdi {
namespace {

RECT Intersect(const RECT& a, const RECT& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}
bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }
RECT Moved(const RECT& r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
RECT Times(const RECT& r, int s) { return {r.left * s, r.top * s, r.right * s, r.bottom * s}; }

// Device pixels of the area, addressed by device coordinates of the bitmap.
struct Device {
  std::uint32_t* pixels;
  std::ptrdiff_t stride_bytes;
  int x0, y0; // the device coordinates of pixels[0]
  std::uint32_t* At(int x, int y) const {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(pixels) +
                                            std::ptrdiff_t(y - y0) * stride_bytes) +
           (x - x0);
  }
};

// The 1x pixels from before a glyph, enlarged, over the part of its ink still its own.
void GiveBackBackground(const Device& d, int s, const TextRuns::Entry& e, const RECT& piece) {
  const GlyphRecord& g = *e.glyph;
  const RECT r = Intersect(Moved(g.ink, e.dx, e.dy), piece);
  if (Empty(r)) return;
  const std::size_t device_width = std::size_t(r.right - r.left) * s;
  if (g.before.empty()) {
    for (int y = r.top * s; y < r.bottom * s; ++y)
      rows::FillGlyphGround(d.At(r.left * s, y), int(device_width), g.plain);
    return;
  }
  const int ink_width = g.ink.right - g.ink.left;
  for (int y = r.top; y < r.bottom; ++y) {
    const std::uint32_t* from =
        g.before.data() + std::size_t(y - e.dy - g.ink.top) * std::size_t(ink_width) + (r.left - e.dx - g.ink.left);
    std::uint32_t* first = d.At(r.left * s, y * s);
    for (int x = r.left; x < r.right; ++x) std::fill_n(first + (x - r.left) * s, s, from[x - r.left]);
    for (int k = 1; k < s; ++k) std::memcpy(d.At(r.left * s, y * s + k), first, device_width * 4);
  }
}

void DrawGlyph(const Device& d, int s, const TextRuns::Entry& e, const RECT& piece) {
  const GlyphRecord& g = *e.glyph;
  const Glyph& glyph = g.face->Scaled(s).GlyphFor(g.code_point);
  if (glyph.width <= 0 || glyph.height <= 0) return;
  const int left = (g.pen_x + e.dx) * s + glyph.left, top = (g.baseline + e.dy) * s - glyph.top;
  const RECT box{left, top, left + glyph.width, top + glyph.height};
  const RECT r = Intersect(box, Times(piece, s));
  if (Empty(r)) return;
  for (int y = r.top; y < r.bottom; ++y)
    rows::BlendGlyphRow(d.At(r.left, y), glyph.coverage.data() + std::size_t(y - top) * glyph.width + (r.left - left),
                        r.right - r.left, g.colour);
}

} // namespace

void DrawTextAtScale(HBITMAP hbitmap, int scale, const RECT& area, std::uint32_t* pixels, std::ptrdiff_t stride_bytes) {
  Bitmap* bitmap = As<Bitmap>(hbitmap);
  if (!bitmap || !pixels || scale < 2 || scale > kMaxTextScale) return;
  const TextRuns* runs = TrueRunsOf(*bitmap);
  if (!runs) return;
  const RECT a = Intersect(area, {0, 0, bitmap->width, bitmap->height});
  if (Empty(a)) return;
  const Device d{pixels, stride_bytes, area.left * scale, area.top * scale};
  thread_local std::vector<const TextRuns::Entry*> touched;
  touched.clear();
  runs->ForEachMeeting(a, [&](const TextRuns::Entry& e) { touched.push_back(&e); });
  // Each glyph over the parts of its box the area holds.
  auto pieces = [&](const TextRuns::Entry& e, auto draw) {
    e.ForEachPiece([&](const RECT& piece) {
      const RECT r = Intersect(piece, a);
      if (!Empty(r)) draw(e, r);
    });
  };
  for (auto it = touched.rbegin(); it != touched.rend(); ++it)
    pieces(**it, [&](const TextRuns::Entry& e, const RECT& r) { GiveBackBackground(d, scale, e, r); });
  for (const TextRuns::Entry* e : touched)
    pieces(*e, [&](const TextRuns::Entry& e, const RECT& r) { DrawGlyph(d, scale, e, r); });
}

std::vector<RECT> TextBoxesOf(HBITMAP hbitmap) {
  std::vector<RECT> boxes;
  Bitmap* bitmap = As<Bitmap>(hbitmap);
  if (!bitmap) return boxes;
  if (const TextRuns* runs = TrueRunsOf(*bitmap))
    runs->ForEachMeeting({0, 0, bitmap->width, bitmap->height},
                         [&](const TextRuns::Entry& e) { e.ForEachPiece([&](const RECT& r) { boxes.push_back(r); }); });
  return boxes;
}

} // namespace gdi
