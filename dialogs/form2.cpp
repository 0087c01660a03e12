#include "dialogs/form2.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "dialogs/look.h"
#include "state/module1.h"

namespace dialogs {
namespace {

// Left edges of the speed options by element: 速い, 普通, 遅い, 最速.
constexpr std::array<int, 4> kSpeedLeft = {88, 152, 216, 24};
constexpr std::array<std::u16string_view, 4> kSpeedCaption = {u"速い", u"普通", u"遅い", u"最速"};
constexpr std::int16_t kInstantSpeed = 3;

void StyleOption(forms::OptionButton& o, std::u16string_view caption) {
  o.set_caption(std::u16string(caption));
  o.set_font(GothicFont(12, Weight::Bold));
  o.set_fore_color(kDarkGreen);
  o.set_back_color(kPaleGreen);
}

struct PairOption {
  int left, width;
  std::u16string_view caption;
};

// A borderless pale green frame holding two options side by side.
void SetUpOptionPair(forms::Frame& frame, forms::ControlArray<forms::OptionButton>& options,
                     const std::array<PairOption, 2>& look) {
  frame.set_border_style(forms::Border::None);
  frame.set_back_color(kPaleGreen);
  for (int i = 0; i < 2; ++i) {
    options[i].Move(look[std::size_t(i)].left, 0, look[std::size_t(i)].width, 17);
    StyleOption(options[i], look[std::size_t(i)].caption);
  }
}

void StyleHeading(forms::Label& l, std::u16string_view caption) {
  l.set_font(GothicFont(12, Weight::Bold));
  l.set_fore_color(kDarkGreen);
  l.set_back_style(forms::BackStyle::Transparent);
  l.set_auto_size(true);
  l.set_caption(std::u16string(caption));
}

} // namespace

Form2::Form2() : Window("Form2") {
  SetUpTitlelessWindow(*this, 300, 300, "settings.png");

  StyleHeading(Label1, u"表示スピード");
  StyleHeading(Label2, u"表示モード");
  StyleHeading(Label3, u"サウンド");

  for (int i = 0; i < Option1.size(); ++i) {
    Option1[i].Move(kSpeedLeft[std::size_t(i)], 32, 57, 17);
    StyleOption(Option1[i], kSpeedCaption[std::size_t(i)]);
    Option1[i].on_click = [this, i] { Option1_Click(i); };
  }

  SetUpOptionPair(Frame2, Option2, {{{0, 105, u"マニュアル"}, {128, 65, u"オート"}}});
  for (int i = 0; i < Option2.size(); ++i)
    Option2[i].on_mouse_move = [this, i](const forms::MouseEvent&) { Option2_MouseMove(i); };

  lbl_Interval.set_alignment(forms::Alignment::Right);
  lbl_Interval.set_border_style(forms::Border::FixedSingle);
  lbl_Interval.set_back_color(gdi::SystemColour(gdi::COLOR_WINDOW));
  lbl_Interval.set_fore_color(gdi::SystemColour(gdi::COLOR_WINDOWTEXT));
  VScroll1.set_min(1);
  VScroll1.set_max(10);
  VScroll1.on_change = [this] { VScroll1_Change(); };

  SetUpOptionPair(Frame1, Option3, {{{0, 57, u"ON"}, {128, 57, u"OFF"}}});
  for (int i = 0; i < Option3.size(); ++i)
    Option3[i].on_mouse_move = [this, i](const forms::MouseEvent&) { Option3_MouseMove(i); };

  Label4.set_font(GothicFont(9.75, Weight::Normal));
  Label4.set_fore_color(gdi::RGB(0, 0, 0));
  Label4.set_back_color(gdi::RGB(255, 255, 255));
  Label4.set_border_style(forms::Border::FixedSingle);
  Label4.set_word_wrap(true);

  Command1.set_caption(u"OK");
  Command1.set_font(GothicFont(12, Weight::Bold));
  Command1.set_style(forms::ButtonStyle::Graphical);
  Command1.set_picture(LoadArt("button_texture.png"));
  Command1.on_click = [this] { Command1_Click(); };

  RestoreDesignState();
  on_load = [this] { Form_Load(); };
  on_unload = [this] { Form_Unload(); };
}

void Form2::RestoreDesignState() {
  restoring_ = true;
  Option1[Module1::kDefaultMessageSpeed].set_value(true);
  Option2[0].set_value(true);
  Option3[0].set_value(true);
  VScroll1.set_value(3);
  lbl_Interval.set_caption(u"3");
  Label4.set_caption(u"");
  restoring_ = false;
}

void Form2::Form_Load() {
  ++load_count_;
  preview_busy = 0;
  RestoreDesignState();
  // Selecting from code runs the option's click when the selection moves:
  // a stored speed other than 普通 previews while the dialog loads.
  rest_preselected_ = false;
  Option1[std::clamp<int>(Module1::message_speed, 0, 3)].set_value(true);
  if (!is_loaded()) return; // ended during that preview
  PreselectTheRest();
  // The keyboard starts on the chosen speed, so Space keeps it.
  Option1[std::clamp<int>(Module1::message_speed, 0, 3)].SetFocus();
}

void Form2::PreselectTheRest() {
  if (rest_preselected_) return;
  rest_preselected_ = true;
  Option2[Module1::message_type == 1 ? 1 : 0].set_value(true);
  lbl_Interval.set_caption(Module1::NumberText(Module1::message_timer));
  VScroll1.set_value(Module1::message_timer);
  Option3[Module1::sound_use == 0 ? 1 : 0].set_value(true);
}

void Form2::Open(forms::Window& owner) {
  // Asked again while open, from a pump of a running preview: a timer of the
  // player may end the prologue there, and this request then waits for OK
  // inside that pump. The preview resumes only once the dialog is gone, so it
  // ends here at once; during the load, the load's remaining steps too, and
  // this request shows the dialog.
  if (is_loaded() && preview_busy == 1) {
    preview_busy = 0;
    SetHelp(kPreviewSample);
  }
  if (is_loaded() && !is_shown()) {
    PreselectTheRest();
    Show();
  }
  ShowModal(&owner);
}

void Form2::Form_Unload() { preview_busy = 0; }

void Form2::SetHelp(std::u16string_view text) {
  Label4.set_caption(std::u16string(text));
  if (is_shown()) Label4.RefreshNow();
}

void Form2::Option1_Click(int index) {
  if (restoring_ || preview_busy == 1) return;
  if (index == kInstantSpeed) {
    SetHelp(kInstantHelp);
    return;
  }
  SetHelp(u"");
  preview_busy = 1;
  const unsigned load = load_count_;
  const int pause = (index + 1) * 50; // the message window's pace at this speed
  for (std::size_t i = 1; i <= kPreviewSample.size(); ++i) {
    SetHelp(kPreviewSample.substr(0, i));
    forms::Sleep(pause);
    forms::DoEvents();
    // Closed by OK meanwhile (perhaps opened again): this preview is over.
    if (!is_loaded() || load_count_ != load) return;
  }
  preview_busy = 0;
}

void Form2::Option2_MouseMove(int index) { SetHelp(index == 0 ? kManualHelp : kAutoHelp); }

void Form2::Option3_MouseMove(int index) { SetHelp(index == 0 ? kSoundOnHelp : kSoundOffHelp); }

void Form2::VScroll1_Change() {
  if (restoring_) return;
  lbl_Interval.set_caption(Module1::NumberText(std::int16_t(VScroll1.value())));
}

void Form2::Command1_Click() {
  using namespace Module1;
  message_speed = Option1[0].value() ? 0 : Option1[1].value() ? 1 : Option1[2].value() ? 2 : 3;
  message_type = Option2[0].value() ? 0 : 1;
  message_timer = ReadStoredNumber(lbl_Interval.caption(), INT16_MIN, INT16_MAX, message_timer);
  sound_use = Option3[0].value() ? 1 : 0;
  SaveSettings();
  Unload();
}

} // namespace dialogs
