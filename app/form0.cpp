/*
 * Drives the title menu: five pairs of pictures act as buttons, and a click opens the next window
 * modally over the menu. The constructor wires the pairs and Form_Load then reads the stored
 * progress, on which two of the buttons depend. A window opened from here can change that
 * progress, so the handlers for a new game, the chapter select and a loaded save read it again on
 * return. They first check is_loaded(), since the menu itself may have been unloaded while the
 * modal window ran.
 */
#include "app/form0.h"

#include <functional>
#include <string>

#include "app/continue_window.h"
#include "app/form5.h"
#include "dialogs/form4.h"
#include "dialogs/look.h"
#include "draw/draw_effect.h"
#include "player/form1.h"
#include "player/save_point.h"
#include "state/module1.h"

namespace app {
namespace {

enum class AtStart { Hidden, Shown };

// One pair's place in the menu's client pixels, used for both elements, so that the hover image
// covers the normal one exactly.
struct ButtonLook {
  int left, top, width, height;
  const char* art;  // art/<art>_0.png and art/<art>_1.png
  AtStart at_start; // element 0
};

// Shows element i of a pair, reading its image the first time.
void ShowElement(forms::ControlArray<forms::PictureBox>& pair, int i, const char* art) {
  forms::PictureBox& p = pair[i];
  // An empty picture means it was never read; later calls only make the element visible. For "new"
  // and element 1 the name comes out as new_1.png.
  if (p.picture().empty()) p.LoadPicture(dialogs::LoadArt(std::string(art) + "_" + std::to_string(i) + ".png"));
  p.set_visible(true);
}

// Wires a pair: its place, and one handler per event for both elements
// (the element's index is not needed by any of them). An element's image is
// read when it is first shown, so the menu opens after reading only the
// images it shows.
void SetUpPair(forms::ControlArray<forms::PictureBox>& pair, const ButtonLook& look, std::function<void()> mouse_move,
               std::function<void()> click) {
  for (int i = 0; i < 2; ++i) {
    forms::PictureBox& p = pair[i];
    p.Move(look.left, look.top, look.width, look.height);
    p.set_border_style(forms::Border::None);
    p.tab_stop = false;
    // Both elements get the handler because the hover image, once visible, lies over the normal
    // one and receives the mouse in its place.
    p.on_mouse_move = [mouse_move](const forms::MouseEvent&) { mouse_move(); };
    p.on_click = click;
    p.set_visible(false);
  }
  // A pair that starts Hidden has read no image yet; ShowReachedButtons shows its element 0 when
  // the progress allows.
  if (look.at_start == AtStart::Shown) ShowElement(pair, 0, look.art);
}

constexpr const char* kBackground = "title.png";

} // namespace

std::u16string VersionText(const forms::Version& version) {
  // Each part is narrowed to 16 bits for NumberText, so a part above 32767 would not print as
  // itself. Version 1.2.3 ends in Ver.1.23.
  auto text = [](int n) { return Module1::NumberText(std::int16_t(n)); };
  return u"ルミナ ノクターン Ver." + text(version.major) + u"." + text(version.minor) + text(version.revision);
}

Form0::Form0() : Window("Form0") {
  dialogs::SetUpTitlelessWindow(*this, 300, 300, kBackground);

  auto hover = [](forms::ControlArray<forms::PictureBox>& pair, const char* art) {
    // The closure keeps a reference to the pair and the bare art pointer. Both last: the pair is a
    // member of the form, and the names passed below are string literals.
    return [&pair, art] { ShowElement(pair, 1, art); };
  };
  SetUpPair(pic_new, {119, 114, 63, 22, "new", AtStart::Shown}, hover(pic_new, "new"), [this] { pic_new_Click(); });
  SetUpPair(pic_load, {119, 141, 63, 24, "load", AtStart::Hidden}, hover(pic_load, "load"),
            [this] { pic_load_Click(); });
  SetUpPair(pic_end, {119, 177, 63, 24, "end", AtStart::Shown}, hover(pic_end, "end"), [this] { pic_end_Click(); });
  SetUpPair(pic_info, {228, 281, 67, 16, "info", AtStart::Shown}, hover(pic_info, "info"),
            [this] { pic_info_Click(); });
  // Its 122-pixel images are cut off at the control's right edge.
  SetUpPair(pic_aboutnn, {0, 280, 115, 16, "aboutnn", AtStart::Hidden}, hover(pic_aboutnn, "aboutnn"),
            [this] { pic_aboutnn_Click(); });

  on_load = [this] { Form_Load(); };
  input_filter = [this](const backend::Event& e) { return ContinueInput(e); };
  on_mouse_move = [this](const forms::MouseEvent&) { Form_MouseMove(); };
  // No close box, yet the window manager may still ask: that ends the
  // program as End does.
  on_close_request = [this] {
    pic_end_Click();
    // Refuses the close itself, as End has already been asked for.
    return false;
  };
}

void Form0::Form_Load() {
  DrawEffect::mask_mode = -1;
  DrawEffect::mask_color = gdi::RGB(255, 0, 128);
  // Must come before ShowReachedButtons, which decides by this value.
  Module1::chapter_no = Module1::ReadChapterNo();
  Module1::LoadSettings();
  ShowReachedButtons(LoadButton::Show);
  // Posted rather than called, because Continue runs a modal window and would hold up this load
  // until that window closed.
  if (continue_on_load_) forms::Application::Current().Post([this] { Continue(); });
  // Cleared so that only one load of the menu opens the page.
  continue_on_load_ = false;
}

bool Form0::ContinueInput(const backend::Event& e) {
  using Kind = backend::Event::Kind;
  const bool asked = (e.kind == Kind::KeyDown && (e.key == forms::key::Escape || e.key == forms::key::F9)) ||
                     (e.kind == Kind::MouseDown && e.button == 3);
  if (asked) Continue();
  return asked;
}

void Form0::Continue() {
  // The hover image would otherwise stay lit under the modal window, where the menu gets no mouse
  // move to clear it.
  ClearHighlights();
  const std::optional<saves::SaveData> save = AskWhereToContinue(*this);
  if (!save || !is_loaded()) return;
  player::Form1 player;
  // The save has to be in the player before PlayModal runs it.
  player::PrepareLoad(player, *save);
  player::PlayModal(player, this);
  if (!is_loaded()) return;
  Module1::chapter_no = Module1::ReadChapterNo();
  Module1::LoadSettings();
  ShowReachedButtons(LoadButton::Show);
}

// The two tests are independent. With Show, chapter 0 brings up neither button, chapter 3 only
// Load, and the epilogue both. With Leave, only the profile button is considered.
void Form0::ShowReachedButtons(LoadButton load) {
  if (load == LoadButton::Show && Module1::chapter_no > 0) ShowElement(pic_load, 0, "load");
  if (Module1::chapter_no == Module1::kEpilogue) ShowElement(pic_aboutnn, 0, "aboutnn");
}

void Form0::ClearHighlights() {
  // Hides element 1 alone; the normal image below stays, and the hover image remains read for the
  // next time.
  for (auto* pair : {&pic_new, &pic_load, &pic_end, &pic_info, &pic_aboutnn}) (*pair)[1].set_visible(false);
}

void Form0::Form_MouseMove() { ClearHighlights(); }

void Form0::pic_new_Click() {
  ClearHighlights();
  // Clears the state of an earlier game before a player is built on it.
  Module1::ResetGameState();
  player::Form1 player;
  player::PlayModal(player, this);
  if (!is_loaded()) return;
  Module1::chapter_no = Module1::ReadChapterNo();
  ShowReachedButtons(LoadButton::Show);
}

void Form0::pic_load_Click() {
  ClearHighlights();
  dialogs::Form4 select;
  select.ShowModal(this);
  if (!is_loaded()) return;
  Module1::chapter_no = Module1::ReadChapterNo();
  // The click came from Load, so that button is already showing; only the profile button can be
  // new.
  ShowReachedButtons(LoadButton::Leave);
}

void Form0::pic_end_Click() { forms::End(); }

void Form0::pic_info_Click() {
  ClearHighlights();
  forms::MsgBox(VersionText(forms::AppVersion()), kVersionTitle);
}

void Form0::pic_aboutnn_Click() {
  ClearHighlights();
  Form5 profile;
  profile.ShowModal(this);
}

} // namespace app
