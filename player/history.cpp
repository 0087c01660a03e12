/*
 * Keeps a bounded list of read messages and draws part of it over the player window. bottom_ is
 * the index of the lowest entry drawn: adding, opening and scrolling move it before Draw runs, and
 * Draw in turn measures what fits and sets the step for the next page move. The view's visibility
 * is the only open or closed state.
 */
#include "player/history.h"

#include <algorithm>

namespace player {
namespace {

constexpr gdi::COLORREF kBack = gdi::RGB(20, 26, 44);
constexpr gdi::COLORREF kText = gdi::RGB(240, 240, 240);
constexpr gdi::COLORREF kSpeaker = gdi::RGB(255, 222, 140);
constexpr gdi::COLORREF kHint = gdi::RGB(150, 160, 190);
constexpr int kMargin = 12;
constexpr int kIndent = 28;
constexpr int kGap = 10;
constexpr int kHintHeight = 26;

} // namespace

History::History(forms::Window& form) : view(form, "history", 0, 0, 605, 521), form_(form) {
  view.set_border_style(forms::Border::None);
  view.set_back_color(kBack);
  view.set_font(gdi::FontSpec{"ＭＳ ゴシック", 12, gdi::FW_NORMAL, gdi::SHIFTJIS_CHARSET});
  view.set_font_transparent(true);
  view.set_visible(false);
}

void History::Add(Entry entry) {
  entries_.push_back(std::move(entry));
  if (entries_.size() > kKept) entries_.pop_front();
  // Set after the trim, which shifts every index down by one; an open view jumps to the new entry.
  bottom_ = entries_.size() - 1;
  if (is_open()) Draw();
}

void History::Clear() {
  entries_.clear();
  bottom_ = 0;
  Close();
}

bool History::Open() {
  if (entries_.empty()) return false;
  bottom_ = entries_.size() - 1;
  view.set_visible(true);
  Draw();
  return true;
}

void History::Close() {
  if (!view.visible()) return;
  view.set_visible(false);
  if (form_.is_loaded()) form_.RefreshNow();
}

void History::Scroll(int by) {
  if (!is_open()) return;
  // Signed, so a step past the oldest entry goes negative and is clamped: from 2, a step of -5
  // gives -3, held to 0. Open refuses an empty list and Clear closes the view, which keeps the
  // upper bound from falling below 0.
  const long last = long(entries_.size()) - 1;
  const long to = std::clamp(long(bottom_) + by, 0L, last);
  if (std::size_t(to) == bottom_) return;
  bottom_ = std::size_t(to);
  Draw();
}

void History::Wheel(int notches) {
  if (notches < 0 && bottom_ + 1 >= entries_.size()) {
    Close();
    return;
  }
  Scroll(-notches);
}

// Entries from the bottom up, newest in view lowest, each wrapped to the width.
void History::Draw() {
  if (!form_.is_loaded()) return;
  view.Cls();
  gdi::HDC dc = view.hDC();
  const int width = view.scale_width();
  int y = view.scale_height() - kMargin;
  shown_ = 0;
  bool full = false;
  for (long i = long(bottom_); i >= 0; --i) {
    const Entry& e = entries_[std::size_t(i)];
    std::u16string body;
    for (std::size_t k = 0; k < e.lines.size(); ++k) body += (k ? u"\r\n" : u"") + e.lines[k];
    gdi::RECT measure{kIndent, 0, width - kMargin, 0};
    // Measures only; the left and right edges must match the drawing rectangle below, or the text
    // would wrap to another height.
    const int body_height = body.empty() ? 0 : gdi::DrawTextW(dc, body, &measure, gdi::DT_WORDBREAK | gdi::DT_CALCRECT);
    const int name_height = e.speaker.empty() ? 0 : 18;
    const int top = y - body_height - name_height;
    // The first entry is drawn even when too tall, so the view is never blank. With y at 509, a
    // 40-pixel body and a name, top is 451 and the next entry ends at 441.
    if (top < kHintHeight && shown_ > 0) {
      full = true;
      break;
    }
    if (!e.speaker.empty()) {
      gdi::SetTextColor(dc, kSpeaker);
      gdi::RECT r{kMargin, top, width - kMargin, top + name_height};
      gdi::DrawTextW(dc, u"【" + e.speaker + u"】", &r, gdi::DT_SINGLELINE);
    }
    gdi::SetTextColor(dc, kText);
    gdi::RECT r{kIndent, top + name_height, width - kMargin, y};
    gdi::DrawTextW(dc, body, &r, gdi::DT_WORDBREAK);
    ++shown_;
    y = top - kGap;
  }
  // A view that is not full pages by the whole list.
  page_ = full ? std::max(1, shown_ - 1) : std::max(1, int(entries_.size()));
  // The hint band is drawn last, over anything that ran into it.
  gdi::HBRUSH brush = gdi::CreateSolidBrush(kBack);
  gdi::RECT band{0, 0, width, kHintHeight};
  gdi::FillRect(dc, &band, brush);
  gdi::DeleteObject(brush);
  gdi::SetTextColor(dc, kHint);
  gdi::RECT hint{kMargin, 5, width - kMargin, kHintHeight};
  gdi::DrawTextW(dc, u"メッセージ履歴　ホイール・PgUp・PgDn・↑↓：移動　Esc・右クリック：戻る", &hint,
                 gdi::DT_SINGLELINE);
  form_.RefreshNow();
}

} // namespace player
