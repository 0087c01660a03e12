/*
 * Asks for a hero's name in a small modal window without a border. AskHeroName builds a new form
 * for each call and puts the hero's number in Text1.tag before showing it. Command2_Click reads
 * that tag back to choose both the fallback name and the slot to save.
 */
#include "dialogs/form3.h"

#include <string>

#include "dialogs/look.h"
#include "state/module1.h"

namespace dialogs {
namespace {

std::u16string_view DefaultName(std::u16string_view tag) {
  return tag == u"1" ? Module1::kDefaultCharaNm : Module1::kDefaultCharaNm2;
}

} // namespace

// An empty name counts as blank too, since the search then finds nothing.
bool IsBlankName(std::u16string_view name) { return name.find_first_not_of(u" \t\u3000") == std::u16string_view::npos; }

Form3::Form3() : Window("Form3") {
  set_caption(u"");
  set_close_box(false);
  set_border_style(forms::WindowBorder::None);
  set_show_in_taskbar(false);
  set_start_position(forms::StartPosition::Manual);
  set_client_size(419, 49);
  set_back_color(gdi::RGB(255, 255, 255));

  Picture1.set_border_style(forms::Border::None);
  Picture1.set_back_color(gdi::RGB(255, 255, 255));
  // An empty box: the keyboard focus starts in the name box instead.
  Picture1.tab_stop = false;

  Label4.set_caption(std::u16string(kNamePrompt));
  Label4.set_font(GothicFont(12, Weight::Normal));
  Label4.set_fore_color(gdi::RGB(0, 0, 0));
  Label4.set_back_color(gdi::RGB(255, 255, 255));

  Text1.set_font(GothicFont(12, Weight::Normal));
  Text1.set_fore_color(gdi::RGB(0, 0, 0));
  Text1.set_back_color(gdi::RGB(255, 255, 255));

  Command2.set_caption(u"OK");
  // Enter in the name box confirms as OK does.
  Command2.set_default(true);
  Command2.on_click = [this] { Command2_Click(); };
}

void Form3::Command2_Click() {
  std::u16string name = Text1.text();
  // Only a wholly blank entry is replaced; blanks around a real name are kept.
  if (IsBlankName(name)) name = std::u16string(DefaultName(Text1.tag));
  Module1::SaveHeroName(Text1.tag == u"1" ? 1 : 2, name);
  Unload();
}

void AskHeroName(std::int16_t hero, forms::Window& player_window) {
  Form3 form;
  // Any hero number other than 1 is treated as hero 2, matching the tests in DefaultName and
  // Command2_Click.
  const std::u16string tag = hero == 1 ? u"1" : u"2";
  form.Label4.set_caption(std::u16string(kNamePrompt));
  form.Text1.set_text(std::u16string(DefaultName(tag)));
  // With the proposed name selected, typing replaces it and OK alone accepts it.
  form.Text1.SelectAll();
  form.Text1.tag = tag;
  form.Move(player_window.left() + kNameLeftOffset, player_window.top() + kNameTopOffset);
  form.ShowModal(&player_window);
}

} // namespace dialogs
