// Form1's look, its life (load, unload) and the reader's controls: keys,
// the click on ▼ and the click on the stage.
#include "player/form1.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/diag/diagnostics.h"
#include "platform/io/paths.h"
#include "platform/io/text_file.h"
#include "player/comforts.h"
#include "player/fullscreen_keys.h"
#include "player/save_point.h"
#include "player/services.h"
#include "state/module1.h"

namespace player {
namespace {

constexpr forms::Colour kBlack = gdi::RGB(0, 0, 0);
constexpr forms::Colour kWhite = gdi::RGB(255, 255, 255);

gdi::FontSpec Font(const char* face, double points, int weight) {
  return gdi::FontSpec{face, points, weight, gdi::SHIFTJIS_CHARSET};
}

// The program's own artwork; the start-up check has named any that is
// missing, so each window does not say it again.
media::Picture OwnArt(std::string_view relative) {
  std::string said;
  const std::optional<std::string> path = io::ResolveAppPath(relative);
  return path ? media::LoadPicture(*path, media::PictureRole::Stage, &said) : media::Picture();
}

} // namespace

int SecondsInterval(int seconds) {
  return std::clamp(seconds, script::kWaitSeconds.lowest, script::kWaitSeconds.highest) * 1000;
}

Form1::Form1() : Window("Form1") {
  SetUpLook();
  on_load = [this] { Form_Load(); };
  on_unload = [this] { Form_Unload(); };
  on_key_down = [this](int& key, int shift) { Form_KeyDown(key, shift); };
  lbl_Next.on_click = [this] { lbl_Next_Click(); };
  main.on_click = [this] { main_Click(); };
  Command1.on_click = [this] { AdvanceScript(); };
  tm_Start.on_timer = [this] { tm_Start_Timer(); };
  tm_Next.on_timer = [this] { tm_Next_Timer(); };
  tm_Wait.on_timer = [this] { tm_Wait_Timer(); };
  tm_Auto.on_timer = [this] { tm_Auto_Timer(); };
  comforts_ = std::make_unique<Comforts>(*this);
  input_filter = [this](const backend::Event& e) { return comforts_->Filter(e); };
  AddFullscreenKeys(*this);
}

// A window destroyed while still loaded runs no unload handler; its chapter
// file must not stay open for the next player.
Form1::~Form1() {
  if (!is_loaded()) return;
  io::FileClose(kChapterChannel);
  if (forms::Application::Exists()) forms::Application::Current().before_end = {};
}

void Form1::SetUpLook() {
  set_caption(std::u16string(kPlayerCaption));
  set_client_size(605, 521);
  set_border_style(forms::WindowBorder::FixedSingle);
  set_close_box(true);
  set_start_position(forms::StartPosition::CenterScreen);
  set_key_preview(false);
  set_icon(forms::WindowIcon::FromPicture(OwnArt("\\art\\icon.ico")));

  main.set_border_style(forms::Border::FixedSingle);
  main.set_back_color(kBlack);

  lbl_Chapter.set_alignment(forms::Alignment::Center);
  lbl_Chapter.set_fore_color(kWhite);
  lbl_Chapter.set_back_style(forms::BackStyle::Transparent);
  lbl_Chapter.set_font(Font("ＭＳ Ｐゴシック", 18, gdi::FW_BOLD));

  huki.set_picture(OwnArt("\\art\\huki.ico"));

  Label2.set_back_color(kWhite);
  Label2.set_border_style(forms::Border::FixedSingle);

  msg0.set_back_style(forms::BackStyle::Opaque);
  msg0.set_back_color(kWhite);
  msg0.set_fore_color(kBlack);
  msg0.set_font(Font("ＭＳ Ｐゴシック", 14.25, gdi::FW_BOLD));
  msg0.set_alignment(forms::Alignment::Left);

  msg1.set_border_style(forms::Border::None);
  msg1.set_back_color(kWhite);
  msg1.set_fore_color(gdi::RGB(64, 64, 64));
  msg1.set_font(Font("ＭＳ ゴシック", 12, gdi::FW_NORMAL));
  msg1.set_font_transparent(true);

  lbl_Next.set_caption(u"▼");
  lbl_Next.set_fore_color(gdi::RGB(33, 94, 218));
  lbl_Next.set_back_style(forms::BackStyle::Transparent);
  lbl_Next.set_font(Font("ＭＳ Ｐゴシック", 12, gdi::FW_BOLD));

  pic_end.set_border_style(forms::Border::None);
  pic_end.set_back_color(kWhite);
  Label3.set_caption(u"Fin.");
  Label1.set_caption(u"Thank you for your playing.");
  for (forms::Label* l : {&Label3, &Label1}) {
    l->set_fore_color(kBlack);
    l->set_back_color(kWhite);
  }
  Label3.set_font(Font("ＭＳ Ｐゴシック", 15.75, gdi::FW_BOLD));
  Label1.set_font(Font("ＭＳ Ｐゴシック", 12, gdi::FW_NORMAL));
  FitEndingPanel();

  Command1.set_visible(false);

  back.set_back_color(kBlack);
  work.set_back_color(kBlack);
  view.set_back_color(kWhite);
  for (int k = 0; k < chara.size(); ++k) {
    chara[k].Move(608, 0, kStripWidth, kStageHeight);
    chara[k].set_back_color(kWhite);
  }
  // The layers are never seen; they exist for their backing images.
  for (forms::PictureBox* layer : {&back, &view, &work}) layer->set_visible(false);
  for (int k = 0; k < chara.size(); ++k) chara[k].set_visible(false);
}

// Our Gothic face sets Latin letters wider than the ending panel's boxes
// were drawn for, which would cut "Fin." and wrap the thanks away. Each box
// that is too narrow for its line grows about its own centre, and the panel
// grows about its centre to hold them.
void Form1::FitEndingPanel() {
  struct Fit {
    forms::Label* label;
    int centre_offset; // from the panel's centre
    int width;
  };
  const int panel_centre = pic_end.width() / 2;
  std::vector<Fit> fits;
  int panel_width = pic_end.width();
  for (forms::Label* l : {&Label3, &Label1}) {
    const int centre_offset = l->left() + l->width() / 2 - panel_centre;
    const int designed = l->width();
    l->set_auto_size(true);
    const int needed = std::max(designed, l->width());
    l->set_auto_size(false);
    fits.push_back({l, centre_offset, needed});
    panel_width = std::max(panel_width, needed + 2 * std::abs(centre_offset));
  }
  pic_end.Move(pic_end.left() - (panel_width - pic_end.width()) / 2, pic_end.top(), panel_width, pic_end.height());
  for (const Fit& f : fits)
    f.label->Move(panel_width / 2 + f.centre_offset - f.width / 2, f.label->top(), f.width, f.label->height());
}

// What the window shows when it is loaded, again each time it is opened.
void Form1::ResetToLoadState() {
  main.set_back_color(kBlack);
  main.Cls();
  main_shows_back_ = false;
  work_holds_main_ = false;
  for (forms::PictureBox* layer : {&back, &view, &work}) layer->LoadPicture(media::Picture());
  for (int k = 0; k < chara.size(); ++k) chara[k].LoadPicture(media::Picture());
  lbl_Chapter.set_caption(u"");
  lbl_Chapter.set_visible(false);
  huki.set_visible(false);
  msg0.set_caption(u"");
  msg1.Cls();
  lbl_Next.set_visible(false);
  pic_end.set_visible(false);
  for (forms::Timer* t : {&tm_Start, &tm_Next, &tm_Wait, &tm_Auto}) t->set_enabled(false);
  set_key_preview(false);
  overlay_mode_ = 0;
  spare_sprite_ = -1;
  holders_loaded_.reset();
  where_.clear();
  counts_ = {};
}

void Form1::Form_Load() {
  ResetToLoadState();
  load_request_.reset();
  // The program's end unloads no window: the place is saved before it.
  forms::Application::Current().before_end = [this] {
    AutoSave(*this);
    comforts_->game_menu.Flush();
  };
  comforts_->Loaded();
  tm_Auto.set_interval(SecondsInterval(Module1::message_timer));
  tm_Start.set_enabled(true);
}

void Form1::Form_Unload() {
  AutoSave(*this);
  forms::Application::Current().before_end = {};
  // Harmless when no chapter is open; a run still on the stack sees
  // is_loaded() false at its next pump and ends without reading.
  io::FileClose(kChapterChannel);
  comforts_->Unloaded();
}

void Form1::Form_KeyDown(int& key, int /*shift*/) {
  if (!lbl_Next.visible()) {
    key = 0;
    return;
  }
  if (key == forms::key::Space || key == forms::key::Return) ReaderAdvances();
}

void Form1::lbl_Next_Click() {
  if (lbl_Next.visible()) ReaderAdvances();
}

void Form1::ReaderAdvances() {
  comforts_->ReaderMovedOn();
  AdvanceScript();
}

void Form1::main_Click() {
  const bool auto_was_running = tm_Auto.enabled();
  if (auto_was_running) tm_Auto.set_enabled(false);
  ShowSettingsDialog(*this);
  if (!is_loaded()) return;
  tm_Auto.set_interval(SecondsInterval(Module1::message_timer));
  if (Module1::message_type == 1 && (auto_was_running || lbl_Next.visible())) tm_Auto.set_enabled(true);
}

bool Form1::Pump() {
  forms::DoEvents();
  comforts_->WaitWhileHeld();
  return is_loaded();
}

bool Form1::Pause(int ms) {
  forms::Sleep(ms);
  return is_loaded();
}

void Form1::Report(const std::string& what, const std::string& why) const { diag::Report(where_, what, why); }

} // namespace player
