/*
 * Draws the menu as centred rows and turns keys and the mouse into a selected row. Both inputs
 * move through Select, which redraws and hands the caption to on_say, while a taken row goes to
 * on_item and leaves the menu open. Row numbers are cast straight to Item, so kCaptions and the
 * enum must keep the same order.
 */
#include "player/game_menu.h"

#include "player/menu_look.h"

namespace player {
namespace {

using namespace menu_look;
constexpr int kRowHeight = 40;
constexpr int kRowWidth = 220;
constexpr int kCount = int(GameMenu::kCaptions.size());

} // namespace

GameMenu::GameMenu(forms::Window& window)
    : view(window, "game_menu", 0, 0, window.client_width(), window.client_height()), window_(window) {
  SetUp(view, 14.25, gdi::FW_BOLD, [this](int x, int y, bool click) { MouseAt(x, y, click); });
}

forms::Rect GameMenu::ItemRect(int index) const {
  // With nine rows of 40 in a view 480 high, top is (480 - 360) / 2 = 60, and row 0 is drawn from
  // 63, 34 high.
  const int top = (view.height() - kCount * kRowHeight) / 2;
  return {(view.width() - kRowWidth) / 2, top + index * kRowHeight + 3, kRowWidth, kRowHeight - 6};
}

void GameMenu::Open() {
  Show(view, window_);
  Select(0);
}

void GameMenu::Close() { Hide(view, window_); }

void GameMenu::Select(int index) {
  // Wraps both ways: Up from row 0 gives (-1 % 9 + 9) % 9 = 8, since C++ leaves the remainder
  // negative.
  selected_ = (index % kCount + kCount) % kCount;
  Draw();
  if (on_say) on_say(std::u16string(kCaptions[std::size_t(selected_)]));
}

bool GameMenu::Key(int key) {
  namespace k = forms::key;
  switch (key) {
  case k::Up: Select(selected_ - 1); break;
  case k::Down: Select(selected_ + 1); break;
  case k::Home: Select(0); break;
  case k::End: Select(kCount - 1); break;
  case k::Return:
  case k::Space:
    if (on_item) on_item(Item(selected_));
    break;
  case k::Escape:
  case k::Back:
    if (on_item) on_item(Item::kBack);
    break;
  default: break;
  }
  return true;
}

void GameMenu::MouseAt(int x, int y, bool click) {
  for (int i = 0; i < kCount; ++i) {
    if (!Inside(ItemRect(i), x, y)) continue;
    // Skipping the row already selected keeps mouse movement within it from redrawing and speaking
    // again.
    if (i != selected_) Select(i);
    if (click && on_item) on_item(Item(i));
    return;
  }
}

void GameMenu::Draw() {
  gdi::HDC dc = view.hDC();
  view.Cls();
  for (int i = 0; i < kCount; ++i) {
    const forms::Rect r = ItemRect(i);
    FillRow(dc, r, i == selected_);
    Text(dc, kCaptions[std::size_t(i)], {r.x, r.y, r.x + r.width, r.y + r.height}, kText,
         gdi::DT_CENTER | gdi::DT_VCENTER);
  }
  Text(dc, u"↑↓：選ぶ　Enter・クリック：決定　Esc・右クリック：戻る",
       {0, view.height() - 28, view.width(), view.height() - 6}, kDim, gdi::DT_CENTER | gdi::DT_VCENTER);
  window_.RefreshNow();
}

} // namespace player
