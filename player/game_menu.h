// The game menu: Esc or a right click in the player opens it over the stage
// and the band. Its items, one a row: セーブ, ロード, 設定, 履歴, キー一覧,
// スキップ, タイトルへ, 終了, 戻る. Arrows and Enter or the mouse choose; Esc
// or a right click goes back. The story is held while it shows (Comforts).
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "platform/forms/forms.h"

namespace player {

class GameMenu {
public:
  enum class Item { kSave, kLoad, kOptions, kHistory, kKeys, kSkip, kTitle, kQuit, kBack };
  static constexpr std::array<std::u16string_view, 9> kCaptions = {
      u"セーブ", u"ロード", u"設定", u"履歴", u"キー一覧", u"スキップ", u"タイトルへ", u"終了", u"戻る"};

  explicit GameMenu(forms::Window& window);

  void Open();
  void Close();
  bool is_open() const { return view.visible(); }
  int selected() const { return selected_; }
  // The row of an item, in the window's pixels.
  forms::Rect ItemRect(int index) const;

  // While open: every key and right click is the menu's.
  bool Key(int key);
  void Select(int index);

  // An item was taken (the menu is still open; the taker closes it).
  std::function<void(Item)> on_item;
  std::function<void(const std::u16string&)> on_say;

  forms::PictureBox view;

private:
  void Draw();
  void MouseAt(int x, int y, bool click);

  forms::Window& window_;
  int selected_ = 0;
};

} // namespace player
