/*
 * Builds the profile window from a constant table: row i of kProfile gives element i of Label1 its
 * top, width and text. The constructor does all of it, and CLOSE unloads the window.
 */
#include "app/form5.h"

#include <array>
#include <string_view>

#include "dialogs/look.h"

namespace app {
namespace {

struct ProfileLine {
  // Rows in a paragraph are 16 pixels apart, and a step of 32 leaves the empty ruled line, as from
  // 128 to 160.
  int top, width;
  std::u16string_view text;
};

// Five paragraphs between the paper's ruled lines, an empty ruled line
// between two paragraphs. The heroes go by their default names here.
constexpr std::array<ProfileLine, kProfileLines> kProfile = {{
    {80, 368, u"セラン　十六歳。港町ハルネのグラウ時計店で働く見習い職人。"},
    {96, 368, u"幼いころ嵐の海で両親を亡くし、親方に引き取られて育った。"},
    {112, 368, u"口数は少ないが手先は器用で、止まった時計を放っておけない。"},
    {128, 368, u"屋根裏部屋の窓辺で、夜ごと古い懐中時計をいじっている。"},
    {160, 368, u"好きなもの　親方の淹れる濃い珈琲、潮風、細かい歯車の音。"},
    {176, 368, u"苦手なもの　高いところ、嵐の夜、甘すぎる焼き菓子。"},
    {192, 224, u"得意なこと　歯車の噛み合わせ。"},
    {208, 216, u"口癖　「あと一つ、もう少し」"},
    {224, 168, u"宝物　父の懐中時計。"},
    {256, 368, u"丘の上の天文台に灯っていた星灯が、七年前の嵐の夜に消えた。"},
    {272, 368, u"町の人々が灯りのことを忘れていくなかで、セランだけは"},
    {288, 368, u"毎晩聞こえる鐘の音が気になっていた。その音に導かれて丘を"},
    {304, 368, u"登ったとき、彼は割れた心臓歯車と、ひとりの少女に出会う。"},
    {320, 208, u"物語はそこから動き出す。"},
    {352, 368, u"腕はまだ親方に遠く及ばないが、あきらめの悪さだけは"},
    {368, 368, u"町のだれにも負けない。いつか自分の手で、星灯をともしたい。"},
    {400, 368, u"ミロウ　天文台に住む星灯の守り人の孫娘。祖父の代わりに、"},
    {416, 368, u"七年間ひとりで鐘を鳴らし続けてきた。セランの腕を信じて、"},
    {432, 368, u"心臓歯車の修理を託す。彼女の知る星の巡りが、物語の鍵となる。"},
}};

} // namespace

Form5::Form5() : Window("Form5") {
  dialogs::SetUpTitlelessWindow(*this, 400, 500, "profile.png");
  set_show_in_taskbar(false);

  Command1.set_caption(u"CLOSE");
  Command1.set_font(dialogs::GothicFont(12, dialogs::Weight::Bold));
  Command1.on_click = [this] { Unload(); };

  // kProfileLines sizes both the table and the control array, so i is valid in each; a changed row
  // count needs the constant changed with it.
  for (int i = 0; i < kProfileLines; ++i) {
    const ProfileLine& line = kProfile[std::size_t(i)];
    forms::Label& l = Label1[i];
    l.Move(24, line.top, line.width, 12);
    // Lets the ruled paper show through behind the text.
    l.set_back_style(forms::BackStyle::Transparent);
    l.set_fore_color(gdi::RGB(64, 64, 64));
    l.set_caption(std::u16string(line.text));
  }
}

} // namespace app
