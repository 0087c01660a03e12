// The 設定 page of the game menu: the player's own options, each kept in the
// preferences group. Rows: 音量 (the +/- steps), 読み上げ, 全画面, 文字送り中の
// キーで全文表示, 既読のみスキップ, 戻る. ↑↓ choose a row, ←→ or Enter change
// it, Esc or a right click goes back; the mouse chooses and clicks.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/forms/forms.h"

namespace player {

class OptionsPage {
public:
  enum class Row { kVolume, kSelfVoicing, kFullscreen, kWholeMessage, kSkipReadOnly, kBack };
  static constexpr std::array<std::u16string_view, 6> kCaptions = {
      u"音量", u"読み上げ", u"全画面", u"文字の表示中のキー・クリックで全文を表示", u"既読のメッセージだけスキップ",
      u"戻る"};

  explicit OptionsPage(forms::Window& window);

  void Open();
  void Close();
  bool is_open() const { return view.visible(); }
  int selected() const { return selected_; }
  forms::Rect RowRect(int index) const;

  bool Key(int key);
  void Select(int index);
  void Redraw() { Draw(); }

  // The value a row shows ("80％", "オン"); empty for 戻る.
  std::function<std::u16string(Row)> value_of;
  // Change a row: direction -1 (←) or +1 (→, Enter, a click).
  std::function<void(Row, int direction)> on_change;
  std::function<void()> on_close;
  std::function<void(const std::u16string&)> on_say;

  forms::PictureBox view;

private:
  void Draw();
  void Change(int direction);
  void MouseAt(int x, int y, bool click);
  std::u16string Said(int index) const;

  forms::Window& window_;
  int selected_ = 0;
};

} // namespace player
