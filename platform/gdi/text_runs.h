// The text a bitmap holds, glyph by glyph, so that a picture enlarged s
// times (s >= 2) can show it drawn again at s times its size: sharp text
// over pixels that are otherwise exactly the 1x picture enlarged.
//
// DrawText records each glyph it draws into a 32-bit bitmap: its face,
// colour, pen position and the 1x pixels under it before it was drawn
// (so that the enlargement can be given back its background there). Any
// other drawing that touches a glyph's box takes it away there, so that
// the place shows the enlarged 1x pixels; a plain one-to-one copy
// (SRCCOPY) between 32-bit bitmaps carries the glyphs it copies along, as
// a window's framebuffer gets them from the picture boxes painted into it.
//
// What keeps the records honest is the bitmap's change count: every write
// path that knows its rectangle says so through TextOverwrite, and a write
// made any other way (a pixel view handed out, a flood fill) leaves a count
// the records did not see, and they are all let go.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"

namespace gdi {

struct Bitmap;
class SizedFace;

// One glyph as DrawText put it into a bitmap; shared, never changed.
struct GlyphRecord {
  const SizedFace* face = nullptr; // the 1x face; sized faces live as long as the program
  char32_t code_point = 0;
  std::uint32_t colour = 0; // 0x00RRGGBB
  int pen_x = 0, baseline = 0;
  RECT ink{}; // the 1x pixels the glyph may have changed (within its clip)
  // Those pixels before it was drawn, rows of ink's width; empty when they
  // were all one colour, `plain` (text on a plain ground, the common case).
  std::vector<std::uint32_t> before;
  std::uint32_t plain = 0;
};

class TextRuns {
public:
  struct Entry {
    std::shared_ptr<const GlyphRecord> glyph;
    int dx = 0, dy = 0; // where the record lies in this bitmap, against where it was drawn
    RECT box{};         // the part of the bitmap it still draws in, 1x; empty: no more
    RECT hole{};        // a part of box covered since, where it draws no more (empty: none)
    // f(rect) for each rectangle of box outside the hole (at most four).
    template <class F>
    void ForEachPiece(F f) const;
  };
  // Beyond this many glyphs the oldest are let go: text drawn over itself
  // without end (no script clears its surface) cannot grow without bound.
  static constexpr std::size_t kMaxEntries = 4096;

  // A box around a glyph wide enough for its device-size ink: one 1x pixel
  // beyond its 1x box on every side, within the clip.
  static RECT BoxAround(const RECT& ink, const RECT& clip);

  void Add(Entry entry);
  // Something other than text is drawn over r: the glyphs there no longer
  // draw in it (a second cover that leaves no rectangle takes the box
  // around both).
  void Cover(const RECT& r);
  // The glyphs of `from` within src, moved by (dx, dy), clipped to where they land.
  void CopyFrom(const TextRuns& from, const RECT& src, int dx, int dy);
  bool empty() const { return entries_.size() == gone_; }
  // f(entry) for each glyph still drawing whose box meets r, in drawing order.
  template <class F>
  void ForEachMeeting(const RECT& r, F f) const {
    Meeting(*this, r, f);
  }

  std::uint64_t seen_changes = 0; // the bitmap's change count these records agree with

private:
  // Glyphs are looked up through a grid of 32 x 32 pixel cells, each listing
  // (in drawing order) the entries whose box met it when they were added: a
  // write or a present touches a few cells and looks at the few glyphs there,
  // however many a surface holds. Lists may name entries since shrunk or gone.
  static constexpr int kCellShift = 5;
  static constexpr int kMaxCells = 64; // a side; the edge cells take what lies beyond
  struct Span {
    int x0, y0, x1, y1; // cells, inclusive
  };
  Span SpanOf(const RECT& r) const;
  void Index(std::uint32_t i);
  void Reindex();
  template <class Self, class F>
  static void Meeting(Self& self, const RECT& r, F f);
  void Compact();

  std::vector<Entry> entries_;                    // in drawing order
  std::vector<std::vector<std::uint32_t>> cells_; // cols_ x rows_, row by row
  int cols_ = 0, rows_ = 0;
  std::size_t gone_ = 0; // entries whose box is empty
};

namespace text_runs_detail {
inline bool Meet(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
} // namespace text_runs_detail

template <class F>
void TextRuns::Entry::ForEachPiece(F f) const {
  const bool none = hole.left >= hole.right || hole.top >= hole.bottom;
  if (none) {
    f(box);
    return;
  }
  auto piece = [&](RECT r) {
    if (r.left < r.right && r.top < r.bottom) f(r);
  };
  piece({box.left, box.top, box.right, hole.top});
  piece({box.left, hole.bottom, box.right, box.bottom});
  piece({box.left, hole.top, hole.left, hole.bottom});
  piece({hole.right, hole.top, box.right, hole.bottom});
}

template <class Self, class F>
void TextRuns::Meeting(Self& self, const RECT& r, F f) {
  if (self.cols_ == 0 || r.left >= r.right || r.top >= r.bottom) return;
  const Span span = self.SpanOf(r);
  auto cell = [&](int x, int y) -> const std::vector<std::uint32_t>& {
    return self.cells_[std::size_t(y) * std::size_t(self.cols_) + std::size_t(x)];
  };
  if (span.x0 == span.x1 && span.y0 == span.y1) {
    for (const std::uint32_t i : cell(span.x0, span.y0))
      if (text_runs_detail::Meet(self.entries_[i].box, r)) f(self.entries_[i]);
    return;
  }
  thread_local std::vector<std::uint32_t> found; // r spans several cells: they may name one glyph twice
  found.clear();
  for (int y = span.y0; y <= span.y1; ++y)
    for (int x = span.x0; x <= span.x1; ++x)
      for (const std::uint32_t i : cell(x, y))
        if (text_runs_detail::Meet(self.entries_[i].box, r)) found.push_back(i);
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  for (const std::uint32_t i : found) f(self.entries_[i]);
}

// The records of a bitmap that are still true, or null: a write they did
// not see lets them all go.
TextRuns* TrueRunsOf(Bitmap& bitmap);
// The records of a 32-bit bitmap text is drawn into, made on first need.
TextRuns* RunsToRecordInto(Bitmap& bitmap);

// Put around a write into dest's rectangle (x, y, width, height): the
// glyphs there are covered, and the records agree with the count after it.
class TextOverwrite {
public:
  TextOverwrite(Bitmap* dest, int x, int y, int width, int height);
  ~TextOverwrite();
  TextOverwrite(const TextOverwrite&) = delete;
  TextOverwrite& operator=(const TextOverwrite&) = delete;
  // The write was a one-to-one copy of src's (src_x, src_y) block: its glyphs come along.
  void CopiedFrom(Bitmap& src, int src_x, int src_y);

private:
  Bitmap* dest_ = nullptr;
  RECT rect_{};
};

} // namespace gdi
