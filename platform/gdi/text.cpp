// Drawing text into the selected bitmap: layout, alignment, clipping and the
// per-format glyph blend. The format is chosen once per call.
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/codepage/cp932.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/rows/glyph_rows.h"
#include "platform/gdi/text_layout.h"
#include "platform/gdi/text_runs.h"

namespace gdi {
namespace {

using i64 = std::int64_t;

// Edges are 64-bit so that pens, offsets and line heights can be added up before clipping without
// overflowing LONG.
struct Box {
  i64 left, top, right, bottom; // right and bottom exclusive
  bool empty() const { return left >= right || top >= bottom; }
};

// Boxes that don't meet come back inverted, not zeroed, so test empty() before using the result as
// an area; plain edge-to-edge loops over it simply run no times.
Box Intersect(const Box& a, const Box& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

struct Rgb {
  int r, g, b;
};
Rgb ToRgb(COLORREF c) { return {GetRValue(c), GetGValue(c), GetBValue(c)}; }

// Black or white by luminance, the rule the rest of the layer converts colours by.
bool IsWhite(COLORREF c) { return GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114 >= 128 * 1000; }

// Adding 127 rounds to nearest: dest 200, text 0, coverage 100 gives (0 + 31000 + 127) / 255 =
// 122, where the exact value is 121.6. Coverage 0 returns dest and 255 returns text exactly.
int Blend(int dest, int text, int coverage) { return (text * coverage + dest * (255 - coverage) + 127) / 255; }

// One writer per bitmap format: Paint puts the text colour at a coverage,
// Fill the background colour.
struct Colour32 {
  Rgb text, back;
  // Red goes to bits 16-23, the reverse of a COLORREF, which holds red in its low byte. The top
  // byte is left zero.
  static std::uint32_t Pack(Rgb c) { return std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | std::uint32_t(c.b); }
  void Paint(BYTE* row, i64 x, int coverage) const {
    BYTE* p = row + x * 4;
    std::uint32_t value;
    // Blend would give the same colour at 255; the shortcut saves reading the pixel.
    if (coverage >= 255) {
      value = Pack(text);
    } else {
      std::uint32_t d;
      std::memcpy(&d, p, 4);
      value = Pack({Blend(int(d >> 16 & 0xFF), text.r, coverage), Blend(int(d >> 8 & 0xFF), text.g, coverage),
                    Blend(int(d & 0xFF), text.b, coverage)});
    }
    std::memcpy(p, &value, 4);
  }
  void Fill(BYTE* row, i64 x) const {
    std::uint32_t value = Pack(back);
    std::memcpy(row + x * 4, &value, 4);
  }
};

struct Colour24 { // blue, green, red
  Rgb text, back;
  void Paint(BYTE* row, i64 x, int coverage) const {
    BYTE* p = row + x * 3;
    p[0] = BYTE(Blend(p[0], text.b, coverage));
    p[1] = BYTE(Blend(p[1], text.g, coverage));
    p[2] = BYTE(Blend(p[2], text.r, coverage));
  }
  void Fill(BYTE* row, i64 x) const {
    BYTE* p = row + x * 3;
    p[0] = BYTE(back.b);
    p[1] = BYTE(back.g);
    p[2] = BYTE(back.r);
  }
};

struct Mono {
  bool text, back;
  // The leftmost pixel is the high bit of its byte: x = 10 is byte 1, mask 0x80 >> 2 = 0x20.
  static void Set(BYTE* row, i64 x, bool white) {
    BYTE mask = BYTE(0x80 >> (x & 7));
    if (white) row[x >> 3] |= mask;
    else row[x >> 3] &= BYTE(~mask);
  }
  void Paint(BYTE* row, i64 x, int coverage) const {
    // One bit can't hold a blend, so coverage is cut at half and fainter edge pixels keep what was
    // there.
    if (coverage >= 128) Set(row, x, text);
  }
  void Fill(BYTE* row, i64 x) const { Set(row, x, back); }
};

struct PlacedLine {
  TextLine line;
  i64 x, y; // top left of the line's cell
};

RECT ToRect(const Box& b) { return {LONG(b.left), LONG(b.top), LONG(b.right), LONG(b.bottom)}; }

// What a 32-bit bitmap's text records need of each glyph drawn: the pixels
// under it before it, taken just before it is painted.
struct Recorder {
  TextRuns* runs = nullptr; // null: nothing is recorded
  const SizedFace* face = nullptr;
  std::uint32_t colour = 0;
  RECT clip{};

  // Must run before the glyph's first Paint, since it reads the bitmap's current pixels as the
  // ground. `visible` must not be empty: its first pixel is read unconditionally.
  void Glyph(const BitmapView& view, char32_t c, i64 pen, i64 baseline, const Box& box, const Box& visible) const {
    auto record = std::make_shared<GlyphRecord>();
    record->face = face;
    record->code_point = c;
    record->colour = colour;
    record->pen_x = int(pen);
    record->baseline = int(baseline);
    // The ink is the clipped part, and `before` is packed to its width without padding;
    // DrawTextAtScale finds a saved pixel by its offset from this rectangle.
    record->ink = ToRect(visible);
    const i64 width = visible.right - visible.left;
    auto row = [&](i64 y) {
      return reinterpret_cast<const std::uint32_t*>(view.row0 + y * view.stride) + visible.left;
    };
    const std::uint32_t first = row(visible.top)[0];
    const bool plain =
        rows::IsPlainGround(row(visible.top), view.stride, int(width), int(visible.bottom - visible.top), first);
    record->plain = first;
    // On a plain ground `before` stays empty, which is how the drawing at scale knows to fill with
    // `plain` instead of enlarging saved pixels.
    if (!plain) {
      record->before.resize(std::size_t(width * (visible.bottom - visible.top)));
      std::uint32_t* out = record->before.data();
      for (i64 y = visible.top; y < visible.bottom; ++y, out += width) std::memcpy(out, row(y), std::size_t(width) * 4);
    }
    runs->Add({std::move(record), 0, 0, TextRuns::BoxAround(ToRect(box), clip)});
  }
};

// Draws line by line, each line's background before its glyphs. The writers check no bounds, so
// `clip` must lie within the bitmap.
template <class Writer>
void Render(const BitmapView& view, const Writer& writer, const Box& clip, const SizedFace& face,
            std::u32string_view text, const std::vector<PlacedLine>& lines, bool opaque, const Recorder& recorder) {
  auto row = [&](i64 y) { return view.row0 + y * view.stride; };
  for (const PlacedLine& placed : lines) {
    Box cell{placed.x, placed.y, placed.x + placed.line.width, placed.y + face.height()};
    if (opaque) {
      Box fill = Intersect(cell, clip);
      // Cover comes before this line's glyphs are recorded, so it concerns what was recorded
      // earlier and not the text about to go on top.
      if (recorder.runs && !fill.empty()) recorder.runs->Cover(ToRect(fill));
      for (i64 y = fill.top; y < fill.bottom; ++y)
        for (i64 x = fill.left; x < fill.right; ++x) writer.Fill(row(y), x);
    }
    if (cell.bottom <= clip.top || cell.top >= clip.bottom) continue;
    i64 pen = placed.x;
    i64 baseline = placed.y + face.ascent();
    for (std::size_t i = placed.line.begin; i < placed.line.end && pen < clip.right; ++i) {
      const Glyph& glyph = face.GlyphFor(text[i]);
      // glyph.top counts upwards from the baseline, hence the subtraction: baseline 20, top 12 and
      // height 15 cover rows 8 to 22.
      Box box{pen + glyph.left, baseline - glyph.top, pen + glyph.left + glyph.width,
              baseline - glyph.top + glyph.height};
      // The pen moves on before the visibility test, so glyphs clipped away still push the later
      // ones along; the recorder below subtracts the advance again to get this glyph's own pen.
      pen += glyph.advance;
      Box visible = Intersect(box, clip);
      if (visible.empty()) continue;
      if (recorder.runs) recorder.Glyph(view, text[i], pen - glyph.advance, baseline, box, visible);
      for (i64 y = visible.top; y < visible.bottom; ++y) {
        // Rows count from the unclipped box: with box.top at -3 and y at 0, reading starts at the
        // glyph's fourth row.
        const std::uint8_t* coverage = glyph.coverage.data() + (y - box.top) * glyph.width;
        BYTE* dest = row(y);
        for (i64 x = visible.left; x < visible.right; ++x)
          if (int c = coverage[x - box.left]) writer.Paint(dest, x, c);
      }
    }
  }
}

LONG ClampToLong(i64 value) {
  return LONG(std::clamp<i64>(value, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

} // namespace

// Lays out first and touches the bitmap last, so measuring and the returned height need no bitmap.
// The result is the height of all lines, whether or not clipping hides them.
int DrawTextW(HDC hdc, std::u16string_view text, RECT* rect, UINT format) {
  if (!rect) return 0;
  const SizedFace& face = FaceOfContext(hdc);
  std::u32string code_points = DecodeUtf16(text);
  bool single_line = format & DT_SINGLELINE;
  // DT_SINGLELINE wins over DT_WORDBREAK.
  LineBreaks breaks = single_line               ? LineBreaks::None
                      : (format & DT_WORDBREAK) ? LineBreaks::ExplicitAndWrap
                                                : LineBreaks::Explicit;
  i64 rect_width = i64(rect->right) - rect->left;
  i64 rect_height = i64(rect->bottom) - rect->top;
  // Measured with the same face and advances that Render moves its pen by, so alignment and
  // drawing agree.
  std::vector<TextLine> lines = LayoutLines(
      code_points, [&](char32_t c) { return face.GlyphFor(c).advance; }, rect_width, breaks);

  int line_height = face.height();
  i64 text_height = i64(lines.size()) * line_height;
  int result = int(std::min<i64>(text_height, std::numeric_limits<int>::max()));
  if (format & DT_CALCRECT) {
    i64 widest = 0;
    for (const TextLine& line : lines) widest = std::max(widest, line.width);
    rect->right = ClampToLong(rect->left + widest);
    rect->bottom = ClampToLong(rect->top + text_height);
    return result;
  }

  i64 top = rect->top;
  if (single_line && (format & DT_VCENTER)) top += (rect_height - line_height) / 2;
  else if (single_line && (format & DT_BOTTOM)) top += rect_height - line_height;
  std::vector<PlacedLine> placed;
  placed.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    i64 x = rect->left;
    if (format & DT_CENTER) x += (rect_width - lines[i].width) / 2;
    else if (format & DT_RIGHT) x += rect_width - lines[i].width;
    placed.push_back({lines[i], x, top + i64(i) * line_height});
  }

  Bitmap* bitmap = hdc ? As<Bitmap>(SelectedBitmap(hdc)) : nullptr;
  // Asked for before the view is taken: taking it counts a change the records must not take for another's.
  Recorder recorder;
  recorder.runs = bitmap ? RunsToRecordInto(*bitmap) : nullptr;
  BitmapView view = bitmap ? ViewBitmap(bitmap) : BitmapView{};
  if (!view.row0 || view.width <= 0 || view.height <= 0) return result;
  Box clip{0, 0, view.width, view.height};
  // DT_NOCLIP lifts the rectangle's limit, but the bitmap's own bounds still hold, as the writers
  // rely on them.
  if (!(format & DT_NOCLIP)) clip = Intersect(clip, {rect->left, rect->top, rect->right, rect->bottom});
  if (clip.empty() || !view.row0) {
    // Taking the view has already counted a change, so the count is noted even though nothing was
    // drawn.
    if (recorder.runs) recorder.runs->seen_changes = bitmap->changes();
    return result;
  }

  bool opaque = GetBkMode(hdc) == OPAQUE;
  COLORREF text_colour = GetTextColor(hdc);
  COLORREF back_colour = GetBkColor(hdc);
  recorder.face = &face;
  recorder.colour = Colour32::Pack(ToRgb(text_colour));
  recorder.clip = ToRect(clip);
  switch (view.bits_per_pixel) {
  case 32:
    // Just this format passes the recorder on, because records hold the ground as 32-bit pixels.
    Render(view, Colour32{ToRgb(text_colour), ToRgb(back_colour)}, clip, face, code_points, placed, opaque, recorder);
    break;
  case 24:
    Render(view, Colour24{ToRgb(text_colour), ToRgb(back_colour)}, clip, face, code_points, placed, opaque, {});
    break;
  case 1:
    Render(view, Mono{IsWhite(text_colour), IsWhite(back_colour)}, clip, face, code_points, placed, opaque, {});
    break;
  default: break;
  }
  // Read after the last pixel is written, so that this call's own changes are included in the
  // count.
  if (recorder.runs) recorder.runs->seen_changes = bitmap->changes();
  return result;
}

int DrawText(HDC hdc, const char* text, int count, RECT* rect, UINT format) {
  // Null text is laid out as empty text, which still has one line, so the result is one line's
  // height.
  if (!text) return DrawTextW(hdc, u"", rect, format);
  // A negative count means text ending in NUL. Otherwise it counts bytes, so a two-byte CP932
  // character uses up two.
  std::size_t length = count < 0 ? std::strlen(text) : std::size_t(count);
  return DrawTextW(hdc, codepage::Decode932(std::string_view(text, length)), rect, format);
}

// Sets five fields and leaves the others as the caller had them.
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* out) {
  if (!out) return FALSE;
  const SizedFace& face = FaceOfContext(hdc);
  out->tmHeight = face.height();
  out->tmAscent = face.ascent();
  out->tmDescent = face.descent();
  out->tmAveCharWidth = face.GlyphFor(U'x').advance;
  // The width of a full-width kana, but at least the face's pixel size.
  out->tmMaxCharWidth = std::max(face.GlyphFor(U'\u3042').advance, face.pixel_size());
  return TRUE;
}

} // namespace gdi
