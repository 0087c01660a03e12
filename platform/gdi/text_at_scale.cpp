// A bitmap's recorded glyphs drawn again over its enlarged picture, at the
// enlargement's own resolution: first every glyph's background given back
// (the 1x pixels from before it, the oldest glyph's last, so that text drawn
// over text finds what was there before any), then the glyphs in the order
// they were drawn, each with the same face at `scale` times its size, its
// pen at `scale` times its 1x position. A glyph on a plain ground that no
// other glyph there reaches is drawn in one pass instead, which comes to the
// same pixels; the reference below keeps the two passes, a pixel at a time.
#include <algorithm>
#include <array>

#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/rows/enlarge_rows.h"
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

RECT Union(const RECT& a, const RECT& b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// f(part) for each part of r outside hole (at most four).
template <class F>
void ForEachOutside(const RECT& r, const RECT& hole, F f) {
  const RECT h = Intersect(r, hole);
  if (Empty(h)) {
    if (!Empty(r)) f(r);
    return;
  }
  auto part = [&](const RECT& p) {
    if (!Empty(p)) f(p);
  };
  part({r.left, r.top, r.right, h.top});
  part({r.left, h.bottom, r.right, r.bottom});
  part({r.left, h.top, h.left, h.bottom});
  part({h.right, h.top, r.right, h.bottom});
}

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
  rows::PixelBlock Block(const RECT& r) const {
    return {At(r.left, r.top), stride_bytes, r.right - r.left, r.bottom - r.top};
  }
};

// The device-size form of a recorded glyph, looked up once per face,
// character and scale on this thread: the text of a present is mostly the
// characters of the presents before. Sized faces and their glyphs live as
// long as the program, so a slot never points at one gone.
const Glyph& DeviceGlyph(const GlyphRecord& g, int s) {
  struct Slot {
    const SizedFace* face = nullptr;
    char32_t code_point = 0;
    int scale = 0;
    const Glyph* glyph = nullptr;
  };
  thread_local std::array<Slot, 256> slots{};
  Slot& slot = slots[(std::uint32_t(g.code_point) * 2654435761u) >> 24];
  if (slot.face != g.face || slot.code_point != g.code_point || slot.scale != s)
    slot = {g.face, g.code_point, s, &g.face->Scaled(s).GlyphFor(g.code_point)};
  return *slot.glyph;
}

// A glyph the area holds, with its form at the device's size.
struct Touched {
  const TextRuns::Entry* entry = nullptr;
  const Glyph* glyph = nullptr;
  RECT glyph_box{};   // the device-size glyph's coverage, device pixels
  RECT reach{};       // every device pixel of the area it gives back or draws in
  bool alone = false; // no other glyph's reach meets its own: it may be drawn in one pass
};

// For one piece of a glyph's box (1x, within the area): the device pixels of
// its ink, where its ground is given back, and those its device-size glyph
// covers.
struct PieceParts {
  RECT ground, glyph;
};
PieceParts PartsOf(const Touched& t, int s, const RECT& piece) {
  const TextRuns::Entry& e = *t.entry;
  return {Times(Intersect(Moved(e.glyph->ink, e.dx, e.dy), piece), s), Intersect(t.glyph_box, Times(piece, s))};
}

rows::CoverageRows CoverageAt(const Touched& t, int x, int y) {
  return {t.glyph->coverage.data() + std::size_t(y - t.glyph_box.top) * std::size_t(t.glyph->width) +
              std::size_t(x - t.glyph_box.left),
          t.glyph->width};
}

// The 1x pixels from before a glyph, enlarged, over the part of its ink still its own.
void GiveBackBackground(const Device& d, int s, const Touched& t, const RECT& ground) {
  const GlyphRecord& g = *t.entry->glyph;
  if (Empty(ground)) return;
  if (g.before.empty()) {
    rows::FillGlyphGround(d.Block(ground), g.plain);
    return;
  }
  const int ink_width = g.ink.right - g.ink.left;
  const RECT r{ground.left / s, ground.top / s, ground.right / s, ground.bottom / s};
  const std::uint32_t* from = g.before.data() + std::size_t(r.top - t.entry->dy - g.ink.top) * std::size_t(ink_width) +
                              std::size_t(r.left - t.entry->dx - g.ink.left);
  rows::EnlargeBlock(from, std::ptrdiff_t(ink_width) * 4, r.right - r.left, r.bottom - r.top, s,
                     d.At(ground.left, ground.top), d.stride_bytes);
}

void DrawGlyph(const Device& d, const Touched& t, const RECT& glyph) {
  if (!Empty(glyph)) rows::BlendGlyph(d.Block(glyph), CoverageAt(t, glyph.left, glyph.top), t.entry->glyph->colour);
}

// A glyph alone on a plain ground: the ground and the glyph over it in one
// pass, then the rest of its ground and the rest of its glyph.
void PaintAlone(const Device& d, const Touched& t, const PieceParts& parts) {
  const GlyphRecord& g = *t.entry->glyph;
  const RECT both = Intersect(parts.ground, parts.glyph);
  if (!Empty(both)) rows::PaintGlyphOverGround(d.Block(both), CoverageAt(t, both.left, both.top), g.colour, g.plain);
  ForEachOutside(parts.ground, both, [&](const RECT& r) { rows::FillGlyphGround(d.Block(r), g.plain); });
  ForEachOutside(parts.glyph, both, [&](const RECT& r) { DrawGlyph(d, t, r); });
}

// The bitmap's glyphs when there are any to draw, and the part `a` of the
// area inside the bitmap.
const TextRuns* RunsToDraw(HBITMAP hbitmap, int scale, const RECT& area, const std::uint32_t* pixels, RECT* a) {
  Bitmap* bitmap = As<Bitmap>(hbitmap);
  if (!bitmap || !pixels || scale < 2 || scale > kMaxTextScale) return nullptr;
  const TextRuns* runs = TrueRunsOf(*bitmap);
  *a = Intersect(area, {0, 0, bitmap->width, bitmap->height});
  return runs && !Empty(*a) ? runs : nullptr;
}

} // namespace

void DrawTextAtScale(HBITMAP hbitmap, int scale, const RECT& area, std::uint32_t* pixels, std::ptrdiff_t stride_bytes) {
  RECT a{};
  const TextRuns* runs = RunsToDraw(hbitmap, scale, area, pixels, &a);
  if (!runs) return;
  const int s = scale;
  const Device d{pixels, stride_bytes, area.left * s, area.top * s};
  thread_local std::vector<Touched> touched;
  touched.clear();
  runs->ForEachMeeting(a, [&](const TextRuns::Entry& e) {
    const GlyphRecord& g = *e.glyph;
    Touched t;
    t.entry = &e;
    t.glyph = &DeviceGlyph(g, s);
    const int left = (g.pen_x + e.dx) * s + t.glyph->left, top = (g.baseline + e.dy) * s - t.glyph->top;
    t.glyph_box = {left, top, left + std::max(0, t.glyph->width), top + std::max(0, t.glyph->height)};
    touched.push_back(t);
  });
  // Each glyph over the parts of its box the area holds.
  auto each_piece = [&](const Touched& t, auto f) {
    t.entry->ForEachPiece([&](const RECT& piece) {
      const RECT r = Intersect(piece, a);
      if (!Empty(r)) f(PartsOf(t, s, r));
    });
  };
  for (Touched& t : touched)
    each_piece(t, [&](const PieceParts& parts) { t.reach = Union(t.reach, Union(parts.ground, parts.glyph)); });
  // A glyph covered here since (its box meets the area, its hole takes all of that) draws nothing.
  std::erase_if(touched, [](const Touched& t) { return Empty(t.reach); });
  for (Touched& t : touched)
    t.alone = t.entry->glyph->before.empty() && std::none_of(touched.begin(), touched.end(), [&](const Touched& o) {
                return &o != &t && !Empty(Intersect(o.reach, t.reach));
              });
  // Glyphs that meet others: every ground first, the oldest glyph's last, so
  // that text drawn over text finds what was there before any; then the
  // glyphs in the order they were drawn.
  for (auto it = touched.rbegin(); it != touched.rend(); ++it)
    if (!it->alone) each_piece(*it, [&](const PieceParts& parts) { GiveBackBackground(d, s, *it, parts.ground); });
  for (const Touched& t : touched)
    each_piece(t, [&](const PieceParts& parts) {
      if (t.alone) PaintAlone(d, t, parts);
      else DrawGlyph(d, t, parts.glyph);
    });
}

void DrawTextAtScaleReference(HBITMAP hbitmap, int scale, const RECT& area, std::uint32_t* pixels,
                              std::ptrdiff_t stride_bytes) {
  RECT a{};
  const TextRuns* runs = RunsToDraw(hbitmap, scale, area, pixels, &a);
  if (!runs) return;
  const int s = scale;
  const Device d{pixels, stride_bytes, area.left * s, area.top * s};
  std::vector<const TextRuns::Entry*> touched;
  runs->ForEachMeeting(a, [&](const TextRuns::Entry& e) { touched.push_back(&e); });
  auto each_piece = [&](const TextRuns::Entry& e, auto f) {
    e.ForEachPiece([&](const RECT& piece) {
      const RECT r = Intersect(piece, a);
      if (!Empty(r)) f(r);
    });
  };
  for (auto it = touched.rbegin(); it != touched.rend(); ++it) {
    const TextRuns::Entry& e = **it;
    const GlyphRecord& g = *e.glyph;
    each_piece(e, [&](const RECT& piece) {
      const RECT r = Intersect(Moved(g.ink, e.dx, e.dy), piece);
      const int ink_width = g.ink.right - g.ink.left;
      for (int y = r.top * s; y < r.bottom * s; ++y)
        for (int x = r.left * s; x < r.right * s; ++x) {
          const int bx = x / s - e.dx - g.ink.left, by = y / s - e.dy - g.ink.top;
          *d.At(x, y) =
              g.before.empty() ? g.plain : g.before[std::size_t(by) * std::size_t(ink_width) + std::size_t(bx)];
        }
    });
  }
  for (const TextRuns::Entry* e : touched) {
    const GlyphRecord& g = *e->glyph;
    const Glyph& glyph = g.face->Scaled(s).GlyphFor(g.code_point);
    const int left = (g.pen_x + e->dx) * s + glyph.left, top = (g.baseline + e->dy) * s - glyph.top;
    each_piece(*e, [&](const RECT& piece) {
      const RECT r = Intersect({left, top, left + glyph.width, top + glyph.height}, Times(piece, s));
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
          if (const std::uint8_t c =
                  glyph.coverage[std::size_t(y - top) * std::size_t(glyph.width) + std::size_t(x - left)])
            rows::ReferenceBlendGlyphRow(d.At(x, y), &c, 1, g.colour);
    });
  }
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
