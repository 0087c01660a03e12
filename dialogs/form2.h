// Form2: the settings dialog. Text speed (with a preview of its pace in the
// help panel), manual or automatic advance with its interval, and sound on or
// off; OK stores them in Module1 and the settings store. OK is the only way out.
//
// One instance serves the whole run, so that a second request while it is
// open (the end of the prologue reached behind a dialog opened from the
// stage) waits for the open one instead of opening another:
//
//   dialogs::Form2 settings;
//   settings.Open(player_window);
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/forms/forms.h"

namespace dialogs {

inline constexpr std::u16string_view kPreviewSample = u"メッセージはこのように表示されます";
inline constexpr std::u16string_view kInstantHelp = u"メッセージを一度に全部表示します";
inline constexpr std::u16string_view kManualHelp =
    u"エンターまたはスペースキーの押下\r\nもしくはメッセージ右下に表示される▼をクリックして次のメッセージを表示します";
inline constexpr std::u16string_view kAutoHelp = u"指定秒数が経過すると次のメッセージを表示します";
inline constexpr std::u16string_view kSoundOnHelp = u"効果音を再生します";
inline constexpr std::u16string_view kSoundOffHelp = u"効果音を再生しません";

class Form2 : public forms::Window {
public:
  Form2();

  // Shows the dialog modally over `owner` and returns once OK has closed it;
  // asked while it is open, it waits for that one instead.
  void Open(forms::Window& owner);

  // 1 while the speed preview types, else 0.
  std::int16_t preview_busy = 0;

  // ---- controls, in the design's order ----
  forms::Label Label1{*this, "Label1", 8, 8};
  // Elements 0..3 are 速い, 普通, 遅い, 最速; on screen 最速 stands first.
  forms::ControlArray<forms::OptionButton> Option1{*this, "Option1", 4};
  forms::Label Label2{*this, "Label2", 8, 56};
  forms::Frame Frame2{*this, "Frame2", 24, 80, 257, 17};
  forms::ControlArray<forms::OptionButton> Option2{Frame2, "Option2", 2};
  forms::Label lbl_Interval{Frame2, "lbl_Interval", 200, 0, 33, 17};
  forms::VScrollBar VScroll1{Frame2, "VScroll1", 232, 0, 17, 17};
  forms::Label Label3{*this, "Label3", 8, 104};
  forms::Frame Frame1{*this, "Frame1", 32, 128, 241, 17};
  forms::ControlArray<forms::OptionButton> Option3{Frame1, "Option3", 2};
  forms::Label Label4{*this, "Label4", 8, 152, 281, 105};
  forms::CommandButton Command1{*this, "Command1", 8, 264, 281, 25};

private:
  void Form_Load();
  void Form_Unload();
  void Option1_Click(int index);
  void Option2_MouseMove(int index);
  void Option3_MouseMove(int index);
  void VScroll1_Change();
  void Command1_Click();

  // The controls as the design leaves them, set without running handlers:
  // each opening starts from these, as a freshly loaded dialog would.
  void RestoreDesignState();
  // The load's steps after the speed: advance, interval, sound. Once a load.
  void PreselectTheRest();
  void SetHelp(std::u16string_view text);

  bool restoring_ = false;
  bool rest_preselected_ = false;
  // Counts loads, so that a preview running across an OK and a reopening
  // knows the dialog it typed into is gone.
  unsigned load_count_ = 0;
};

} // namespace dialogs
