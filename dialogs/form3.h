// Form3: the name-entry dialog, and AskHeroName, which the player calls when
// a script asks for a hero's name. OK stores the name in Module1 and at once
// in the settings store; it is the only way out.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/forms/forms.h"

namespace dialogs {

inline constexpr std::u16string_view kNamePrompt = u"彼の名前を入力してください";
// Where the dialog lies over the player window: 6500 and 1600 twips from its
// outer top and left edges, in whole pixels (433⅓ and 106⅔ cut to 433, 106).
inline constexpr int kNameTopOffset = 6500 / forms::kTwipsPerPixel;
inline constexpr int kNameLeftOffset = 1600 / forms::kTwipsPerPixel;

// What counts as blank for the empty-name test: space, tab, U+3000.
bool IsBlankName(std::u16string_view name);

class Form3 : public forms::Window {
public:
  Form3();

  // ---- controls, in tab order ----
  forms::PictureBox Picture1{*this, "Picture1", 56, 32, 17, 17};
  forms::Label Label4{*this, "Label4", 0, 0, 217, 17};
  forms::TextBox Text1{*this, "Text1", 208, 16, 145, 25};
  forms::CommandButton Command2{*this, "Command2", 368, 16, 41, 25};

private:
  void Command2_Click();
};

// Proposes hero 1's or hero 2's default name, places the dialog over
// `player_window` and shows it modally; returns once OK has stored the name.
void AskHeroName(std::int16_t hero, forms::Window& player_window);

} // namespace dialogs
