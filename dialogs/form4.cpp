#include "dialogs/form4.h"

#include <array>
#include <string_view>

#include "dialogs/look.h"
#include "player/form1.h"
#include "state/module1.h"

namespace dialogs {
namespace {

constexpr int kBack = 5;
constexpr std::array<std::u16string_view, 6> kCaptions = {u"Chapter 1", u"Chapter 2", u"Chapter 3",
                                                          u"Chapter 4", u"Epilogue",  u"BACK"};
constexpr std::array<int, 6> kTops = {88, 120, 152, 184, 216, 264};

} // namespace

Form4::Form4() : Window("Form4") {
  SetUpTitlelessWindow(*this, 300, 300, "title.png");

  for (int i = 0; i < Command1.size(); ++i) {
    forms::CommandButton& b = Command1[i];
    b.Move(8, kTops[std::size_t(i)], 285, 25);
    b.set_caption(std::u16string(kCaptions[std::size_t(i)]));
    b.set_style(forms::ButtonStyle::Graphical);
    b.set_back_color(gdi::RGB(179, 139, 115));
    b.set_picture(LoadArt("button_texture.png"));
    b.set_font(GothicFont(12, Weight::Bold));
    b.set_visible(i == kBack);
    b.on_click = [this, i] { Command1_Click(i); };
  }
  on_load = [this] {
    for (int i = 0; i < kBack; ++i) Command1[i].set_visible(false);
    ShowUnlockedChapters();
  };
}

void Form4::ShowUnlockedChapters() {
  // Held to 0..5: a stored value above the epilogue shows five chapters.
  const int reached = Module1::ReadChapterNo();
  for (int i = 0; i < reached && i < kBack; ++i) Command1[i].set_visible(true);
}

void Form4::Command1_Click(int index) {
  if (index < 0 || index >= kBack) {
    Unload();
    return;
  }
  Module1::LoadSettings();
  Module1::chapter_no = std::int16_t(index + 1);
  Module1::replay_mode = 1;
  player::Form1 player;
  player.ShowModal(this);
  if (!is_loaded()) return;
  ShowUnlockedChapters();
}

} // namespace dialogs
