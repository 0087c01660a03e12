#include "dialogs/form4.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "dialogs/look.h"
#include "player/form1.h"
#include "player/save_point.h"
#include "state/module1.h"

namespace dialogs {
namespace {

constexpr int kBack = 5;
constexpr std::array<std::u16string_view, 6> kCaptions = {u"Chapter 1", u"Chapter 2", u"Chapter 3",
                                                          u"Chapter 4", u"Epilogue",  u"BACK"};
constexpr std::array<int, 6> kTops = {88, 120, 152, 184, 216, 264};

// The last chapter button to show (-1: none) for the stored Chapter_no, read
// as a real number less one and rounded half to even: n - 1 for the integers
// the program writes. Blanks around it are allowed. Text that is no number
// shows none, as the default 0 does; beyond the epilogue shows five.
int LastReachedIndex(std::u16string_view stored) {
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; };
  while (!stored.empty() && blank(stored.front())) stored.remove_prefix(1);
  while (!stored.empty() && blank(stored.back())) stored.remove_suffix(1);
  bool negative = false;
  if (!stored.empty() && (stored.front() == u'+' || stored.front() == u'-')) {
    negative = stored.front() == u'-';
    stored.remove_prefix(1);
  }
  // Digits with an optional fraction, nothing else (from_chars alone would
  // also take "inf" and "nan").
  std::string number;
  bool point = false, digit = false;
  for (char16_t c : stored) {
    if (c == u'.' && !point) {
      point = true;
    } else if (c >= u'0' && c <= u'9') {
      digit = true;
    } else {
      return -1;
    }
    number += char(c);
  }
  if (!digit) return -1;
  double value = 0;
  const auto [end, error] =
      std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
  if (error == std::errc::result_out_of_range) return negative ? -1 : kBack - 1;
  if (error != std::errc() || end != number.data() + number.size()) return -1;
  const double last = std::nearbyint((negative ? -value : value) - 1);
  return int(std::clamp(last, -1.0, double(kBack - 1)));
}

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
  const int last = LastReachedIndex(Module1::ReadChapterNoText());
  for (int i = 0; i <= last; ++i) Command1[i].set_visible(true);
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
  player::PlayModal(player, this);
  if (!is_loaded()) return;
  ShowUnlockedChapters();
}

} // namespace dialogs
