// F1: a small panel over the stage listing the player's keys, in Japanese.
// Any key or click closes it; the story is held while it shows.
#pragma once

#include <string_view>

#include "platform/forms/forms.h"

namespace player {

// The lines are broken by hand with CR LF, and leading full-width spaces indent the bracketed
// lines under the wheel's entry. KeyPanel::Open measures this text, so a row added here makes the
// panel taller with no other change.
inline constexpr std::u16string_view kKeyPanelText = u"操作キー\r\n"
                                                     u"\r\n"
                                                     u"Space・Enter・▼のクリック　次のメッセージ\r\n"
                                                     u"画面のクリック　設定\r\n"
                                                     u"ホイール上・PageUp　メッセージ履歴\r\n"
                                                     u"　（ホイール・PageUp・PageDown・↑↓で移動、\r\n"
                                                     u"　　Esc・右クリック・最新からホイール下で戻る）\r\n"
                                                     u"Tab　スキップ（もう一度で止める）\r\n"
                                                     u"H・中クリック　メッセージ枠を隠す\r\n"
                                                     u"S・PrintScreen　スクリーンショット\r\n"
                                                     u"＋・－　音量（10％ずつ）\r\n"
                                                     u"V　読み上げのオン・オフ\r\n"
                                                     u"F11　全画面表示のオン・オフ\r\n"
                                                     u"Esc・右クリック　ゲームメニュー（セーブ・ロード・設定）\r\n"
                                                     u"F5・F9　クイックセーブ・クイックロード\r\n"
                                                     u"F1　このパネル\r\n"
                                                     u"\r\n"
                                                     u"何かキーを押すと閉じます";

// Keeps no open flag of its own: the visibility of the picture box is the state, so hiding that
// box by another route also counts as closed. The class handles no keys or clicks itself.
class KeyPanel {
public:
  explicit KeyPanel(forms::Window& form);
  void Open();
  void Close();
  bool is_open() const { return panel.visible(); }

  forms::PictureBox panel;

private:
  // Held by reference, so the window must outlive the panel.
  forms::Window& form_;
};

} // namespace player
