/*
 * Keeps the glyph records of a bitmap in step with what is written to it. A TextOverwrite is built
 * before a write, so that the bitmap's change count can still be compared and the glyphs
 * underneath covered; CopiedFrom may then bring glyphs over from the source, and the destructor
 * stores the new count. Entries sit in drawing order, and the grid cells refer to them by index,
 * so removing entries means rebuilding the cells.
 */
#include "platform/gdi/text_runs.h"

#include <algorithm>
#include <atomic>
#include <climits>

#include "platform/gdi/objects.h"

namespace gdi {
namespace {

RECT Intersect(const RECT& a, const RECT& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}
bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }
bool Inside(const RECT& inner, const RECT& outer) {
  return !Empty(outer) && inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}
RECT Union(const RECT& a, const RECT& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// What is left of box once r is taken away, when that is a rectangle (r
// spans the box one way and reaches one of its edges); empty otherwise
// (and when nothing is left).
RECT LeftOver(const RECT& box, const RECT& r) {
  const bool spans_across = r.left <= box.left && r.right >= box.right;
  const bool spans_down = r.top <= box.top && r.bottom >= box.bottom;
  RECT rest = box;
  // With box {0,0,10,10} and r {0,0,10,4}, the rest is {0,4,10,10}. When r covers the whole box,
  // the edge moves to or past the opposite one, which Empty reports as nothing left.
  if (spans_across && r.top <= box.top) rest.top = r.bottom;
  else if (spans_across && r.bottom >= box.bottom) rest.bottom = r.top;
  else if (spans_down && r.left <= box.left) rest.left = r.right;
  else if (spans_down && r.right >= box.right) rest.right = r.left;
  else return {};
  return rest;
}

} // namespace

RECT TextRuns::BoxAround(const RECT& ink, const RECT& clip) {
  return Intersect({ink.left - 1, ink.top - 1, ink.right + 1, ink.bottom + 1}, clip);
}

TextRuns::Span TextRuns::SpanOf(const RECT& r) const {
  // Coordinates outside the grid land in its edge cells: with 4 columns, x = 200 gives 6, clamped
  // to 3. The grid must have at least one cell, or the clamp bounds are reversed.
  auto column = [&](int x) { return std::clamp(x >> kCellShift, 0, cols_ - 1); };
  auto row = [&](int y) { return std::clamp(y >> kCellShift, 0, rows_ - 1); };
  return {column(r.left), row(r.top), column(r.right - 1), row(r.bottom - 1)};
}

void TextRuns::Index(std::uint32_t i) {
  const RECT& box = entries_[i].box;
  const int cols = std::clamp(((box.right - 1) >> kCellShift) + 1, 1, kMaxCells);
  const int rows = std::clamp(((box.bottom - 1) >> kCellShift) + 1, 1, kMaxCells);
  // The grid only grows. A new column count changes where every row starts in cells_, so all the
  // lists are rebuilt.
  if (cols > cols_ || rows > rows_) {
    cols_ = std::max(cols, cols_);
    rows_ = std::max(rows, rows_);
    Reindex(); // entry i included
    return;
  }
  const Span span = SpanOf(box);
  for (int y = span.y0; y <= span.y1; ++y)
    for (int x = span.x0; x <= span.x1; ++x) cells_[std::size_t(y) * std::size_t(cols_) + std::size_t(x)].push_back(i);
}

void TextRuns::Reindex() {
  // Lists keep their storage: a surface is compacted again and again as text comes and goes.
  cells_.resize(std::size_t(cols_) * std::size_t(rows_));
  for (std::vector<std::uint32_t>& cell : cells_) cell.clear();
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (Empty(entries_[i].box)) continue;
    const Span span = SpanOf(entries_[i].box);
    for (int y = span.y0; y <= span.y1; ++y)
      for (int x = span.x0; x <= span.x1; ++x)
        cells_[std::size_t(y) * std::size_t(cols_) + std::size_t(x)].push_back(std::uint32_t(i));
  }
}

void TextRuns::Add(Entry entry) {
  if (Empty(entry.box)) return;
  if (entries_.size() - gone_ >= kMaxEntries) {
    // Dropping the older half shifts every index and leaves gone_ outdated; Compact puts both
    // right before the new entry is added.
    entries_.erase(entries_.begin(), entries_.begin() + std::ptrdiff_t(entries_.size() / 2));
    Compact();
  }
  entries_.push_back(std::move(entry));
  Index(std::uint32_t(entries_.size() - 1));
}

void TextRuns::Compact() {
  std::erase_if(entries_, [](const Entry& e) { return Empty(e.box); });
  gone_ = 0;
  Reindex();
}

void TextRuns::Cover(const RECT& r) {
  if (Empty(r)) return;
  Meeting(*this, r, [&](Entry& e) {
    const RECT cut = Intersect(e.box, r);
    // LeftOver is empty both when nothing remains and when the remainder is no rectangle; Inside
    // tells the two apart.
    if (const RECT rest = LeftOver(e.box, r); !Empty(rest) || Inside(e.box, r)) {
      e.box = rest;
      e.hole = Intersect(e.hole, rest);
    } else {
      // The union may hide more than was covered: a hole {1,1,2,2} and a cut {8,8,9,9} become
      // {1,1,9,9}.
      e.hole = Empty(e.hole) ? cut : Union(e.hole, cut);
    }
    if (Empty(e.box) || Inside(e.box, e.hole)) {
      e.box = {};
      e.glyph.reset();
      ++gone_;
    }
  });
  // Having 40 gone of 70 triggers a rebuild, 40 of 80 does not. After it the lists already match
  // the boxes.
  if (gone_ > 32 && gone_ * 2 > entries_.size()) {
    Compact();
    return;
  }
  // The covered cells forget the glyphs that no longer draw in them.
  if (cols_ == 0) return;
  const Span span = SpanOf(r);
  for (int y = span.y0; y <= span.y1; ++y)
    for (int x = span.x0; x <= span.x1; ++x) {
      // Edge cells reach to the integer limits to match the clamping in SpanOf; otherwise a glyph
      // beyond the grid would be struck from the list while still drawing.
      const RECT cell{x == 0 ? INT_MIN : x << kCellShift, y == 0 ? INT_MIN : y << kCellShift,
                      x == cols_ - 1 ? INT_MAX : (x + 1) << kCellShift,
                      y == rows_ - 1 ? INT_MAX : (y + 1) << kCellShift};
      std::erase_if(cells_[std::size_t(y) * std::size_t(cols_) + std::size_t(x)],
                    [&](std::uint32_t i) { return !text_runs_detail::Meet(entries_[i].box, cell); });
    }
}

void TextRuns::CopyFrom(const TextRuns& from, const RECT& src, int dx, int dy) {
  // `from` must be another object, since Add can reallocate or reindex the entries being walked.
  from.ForEachMeeting(src, [&](const Entry& e) {
    const RECT kept = Intersect(e.box, src), hole = Intersect(e.hole, kept);
    if (Inside(kept, hole)) return;
    auto moved = [&](const RECT& r) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; };
    Add({e.glyph, e.dx + dx, e.dy + dy, moved(kept), Empty(hole) ? RECT{} : moved(hole)});
  });
}

TextRuns* TrueRunsOf(Bitmap& bitmap) {
  TextRuns* runs = bitmap.text_runs.get();
  if (runs && runs->seen_changes != bitmap.changes()) {
    bitmap.text_runs.reset();
    return nullptr;
  }
  return runs;
}

namespace {
std::atomic<bool> keeping{false};
} // namespace

// Switching off stops new record sets from being made; a bitmap that already has one can still
// receive copied glyphs.
void KeepTextForScaling(bool on) { keeping.store(on, std::memory_order_relaxed); }

TextRuns* RunsToRecordInto(Bitmap& bitmap) {
  if (!keeping.load(std::memory_order_relaxed)) return nullptr;
  if (bitmap.bits_per_pixel != 32 || bitmap.dib_section || bitmap.stock) return nullptr;
  if (TextRuns* runs = TrueRunsOf(bitmap)) return runs;
  bitmap.text_runs = std::make_unique<TextRuns>();
  // Starting from the current count keeps TrueRunsOf from discarding the new records at once.
  bitmap.text_runs->seen_changes = bitmap.changes();
  return bitmap.text_runs.get();
}

TextOverwrite::TextOverwrite(Bitmap* dest, int x, int y, int width, int height)
    : dest_(dest), rect_{x, y, x + width, y + height} {
  if (!dest_ || !dest_->text_runs) return; // the common case: nothing recorded
  if (x <= 0 && y <= 0 && std::int64_t(x) + width >= dest_->width && std::int64_t(y) + height >= dest_->height) {
    dest_->text_runs.reset(); // a surface cleared whole: every glyph goes at once
    return;
  }
  if (TextRuns* runs = TrueRunsOf(*dest_)) {
    runs->Cover(rect_);
    if (runs->empty()) dest_->text_runs.reset();
  }
}

void TextOverwrite::CopiedFrom(Bitmap& src, int src_x, int src_y) {
  if (!dest_ || !src.text_runs || &src == dest_) return;
  const TextRuns* from = TrueRunsOf(src);
  if (!from) return;
  const RECT area{src_x, src_y, src_x + (rect_.right - rect_.left), src_y + (rect_.bottom - rect_.top)};
  // TrueRunsOf is not used here: the write may already have raised dest's count, and the records
  // would be dropped as outdated. The constructor has made that check.
  TextRuns* runs = dest_->text_runs ? dest_->text_runs.get() : nullptr;
  if (!runs) {
    bool any = false;
    from->ForEachMeeting(area, [&](const TextRuns::Entry&) { any = true; });
    if (!any || !(runs = RunsToRecordInto(*dest_))) return;
  }
  runs->CopyFrom(*from, area, rect_.left - src_x, rect_.top - src_y);
}

TextOverwrite::~TextOverwrite() {
  // Accepts every change made during this object's lifetime, so it must outlive the announced
  // write and enclose no other.
  if (dest_ && dest_->text_runs) dest_->text_runs->seen_changes = dest_->changes();
}

} // namespace gdi
