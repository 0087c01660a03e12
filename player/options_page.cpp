/*
 * Draws the option rows and turns keys and pointer events into choices and changes. Key and
 * MouseAt lead to Select and Change. The page holds no option values: it asks value_of for them at
 * each draw and hands changes to on_change.
 */
#include "player/options_page.h"

#include "player/menu_look.h"

namespace player {
namespace {

using namespace menu_look;
constexpr int kRowHeight = 44;
constexpr int kRowWidth = 520;
// Row and kCaptions must keep the same order, for one index is both cast to Row and used to find
// the caption.
constexpr int kCount = int(OptionsPage::kCaptions.size());

} // namespace

OptionsPage::OptionsPage(forms::Window& window)
    : view(window, "options_page", 0, 0, window.client_width(), window.client_height()), window_(window) {
  SetUp(view, 12, gdi::FW_BOLD, [this](int x, int y, bool click) { MouseAt(x, y, click); });
}

forms::Rect OptionsPage::RowRect(int index) const {
  // The rows are centred as a block: in a view 400 high, six rows of 44 take 264, so the block
  // starts at 68 and the first box at 72, 36 high.
  const int top = (view.height() - kCount * kRowHeight) / 2;
  return {(view.width() - kRowWidth) / 2, top + index * kRowHeight + 4, kRowWidth, kRowHeight - 8};
}

void OptionsPage::Open() {
  Show(view, window_);
  Select(0);
}

void OptionsPage::Close() { Hide(view, window_); }

std::u16string OptionsPage::Said(int index) const {
  std::u16string said(kCaptions[std::size_t(index)]);
  if (value_of && Row(index) != Row::kBack) said += u"、" + value_of(Row(index));
  return said;
}

void OptionsPage::Select(int index) {
  // Wraps both ways: Up from row 0 asks for -1, and (-1 % 6 + 6) % 6 is 5.
  selected_ = (index % kCount + kCount) % kCount;
  Draw();
  if (on_say) on_say(Said(selected_));
}

void OptionsPage::Change(int direction) {
  if (Row(selected_) == Row::kBack) {
    Close();
    if (on_close) on_close();
    return;
  }
  if (on_change) on_change(Row(selected_), direction);
  // on_change may have closed the page, and then nothing is left to redraw or say.
  if (!is_open()) return;
  Draw();
  if (on_say) on_say(Said(selected_));
}

// True even for keys that do nothing here, so the caller sees each one as taken.
bool OptionsPage::Key(int key) {
  namespace k = forms::key;
  switch (key) {
  case k::Up: Select(selected_ - 1); break;
  case k::Down: Select(selected_ + 1); break;
  case k::Left: Change(-1); break;
  case k::Right:
  case k::Return:
  case k::Space: Change(1); break;
  case k::Escape:
  case k::Back:
    Close();
    if (on_close) on_close();
    break;
  default: break;
  }
  return true;
}

void OptionsPage::MouseAt(int x, int y, bool click) {
  for (int i = 0; i < kCount; ++i) {
    const forms::Rect r = RowRect(i);
    if (!Inside(r, x, y)) continue;
    // Only for a new row, or every move of the pointer would redraw and speak again.
    if (i != selected_) Select(i);
    // The volume row: its left half turns it down.
    if (click) Change(Row(i) == Row::kVolume && x < r.x + r.width / 2 ? -1 : 1);
    return;
  }
}

void OptionsPage::Draw() {
  gdi::HDC dc = view.hDC();
  view.Cls();
  Text(dc, u"設定", {16, 8, view.width() - 16, 40}, kText, gdi::DT_VCENTER);
  for (int i = 0; i < kCount; ++i) {
    const forms::Rect r = RowRect(i);
    FillRow(dc, r, i == selected_);
    const bool back = Row(i) == Row::kBack;
    Text(dc, kCaptions[std::size_t(i)], {r.x + 12, r.y, r.x + r.width - 12, r.y + r.height}, kText,
         gdi::DT_VCENTER | (back ? gdi::DT_CENTER : gdi::DT_LEFT));
    if (!back && value_of) {
      const std::u16string v = value_of(Row(i));
      Text(dc, Row(i) == Row::kVolume ? u"◀ " + v + u" ▶" : v, {r.x + 12, r.y, r.x + r.width - 12, r.y + r.height},
           kValue, gdi::DT_RIGHT | gdi::DT_VCENTER);
    }
  }
  Text(dc, u"↑↓：選ぶ　←→・Enter・クリック：変える　Esc・右クリック：戻る",
       {0, view.height() - 30, view.width(), view.height() - 6}, kDim, gdi::DT_CENTER | gdi::DT_VCENTER);
  window_.RefreshNow();
}

} // namespace player
