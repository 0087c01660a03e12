// Form0: the title menu, the window the program opens first and the only one
// not shown modally. Its load does the start-up (the drawing library's key
// colour, the reached chapter, the settings); five image buttons start a new
// game, open the chapter select, end the program, show the version and open
// the profile screen. Load and the profile button appear as far as the stored
// progress allows, and stay once shown.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/forms.h"

namespace app {

inline constexpr std::u16string_view kVersionTitle = u"ﾊﾞｰｼﾞｮﾝ情報";
// "ルミナ ノクターン Ver." + major + "." + minor + revision (no dot between
// the last two): 1.0.0 reads Ver.1.00.
std::u16string VersionText(const forms::Version& version);

class Form0 : public forms::Window {
public:
  Form0();

  // Hides the five hover images.
  void ClearHighlights();
  // Esc, a right click or F9: the load page over the menu, and the player
  // at the save taken (continue_window.h).
  void Continue();
  // Opens the load page as soon as the menu shows (--continue).
  void ContinueOnLoad() { continue_on_load_ = true; }

  // Image-button pairs: element 0 the normal image, element 1 (above it) the
  // hover image.
  forms::ControlArray<forms::PictureBox> pic_new{*this, "pic_new", 2};
  forms::ControlArray<forms::PictureBox> pic_load{*this, "pic_load", 2};
  forms::ControlArray<forms::PictureBox> pic_end{*this, "pic_end", 2};
  forms::ControlArray<forms::PictureBox> pic_info{*this, "pic_info", 2};
  forms::ControlArray<forms::PictureBox> pic_aboutnn{*this, "pic_aboutnn", 2};

private:
  void Form_Load();
  void Form_MouseMove();
  void pic_new_Click();
  void pic_load_Click();
  void pic_end_Click();
  void pic_info_Click();
  void pic_aboutnn_Click();
  // Shows Load once a chapter has been reached (unless told to leave it) and
  // the profile button once the epilogue has; hides neither.
  enum class LoadButton { Show, Leave };
  void ShowReachedButtons(LoadButton load);
  // The inputs the menu leaves unused that open the load page.
  bool ContinueInput(const backend::Event& e);

  bool continue_on_load_ = false;
};

} // namespace app
