// What the game menu opens and the keys beside it: the save, load and
// options pages, F5 (quick save) and F9 (quick load), and the read marks
// behind "skip only what was read" and the whole-message option. Comforts
// hands it the reader's input before its own keys; it takes only Esc, the
// right button, F5 and F9, and every input while one of its views is open.
#pragma once

#include <string>

#include "platform/forms/forms.h"
#include "player/game_menu.h"
#include "player/options_page.h"
#include "player/save_page.h"
#include "saves/read_lines.h"

namespace player {

class Comforts;
class Form1;

class GameMenuHost {
public:
  GameMenuHost(Form1& form, Comforts& comforts);

  void Loaded();
  // Keeps the read marks (the player closes, the program ends).
  void Flush();
  bool is_open() const { return menu.is_open() || pages.is_open() || options.is_open(); }

  // A key: true when taken. Esc opens the menu only when `free` (no other
  // view of the comforts is open).
  bool Key(int key);
  bool RightButton();
  // A key or a click on the band while a message is typed.
  void ReaderPressed();
  bool whole_message_asked() const { return whole_message_asked_; }

  // Told by the player: typing starts and ends; a waiting message showed.
  void TypingBegins();
  void TypingEnds() { typing_ = false; }
  void WaitingMessageShown();

  // F5 and F9, and the menu's save and load.
  void QuickSave();
  void QuickLoad();
  // Shown once the player opens again (after a load).
  std::u16string notice_on_load;

  GameMenu menu;
  SavePage pages;
  OptionsPage options;

private:
  void Take(GameMenu::Item item);
  void Say(const std::u16string& text);
  void Tell(const std::u16string& text);
  std::u16string ValueOf(OptionsPage::Row row);
  void Change(OptionsPage::Row row, int direction);
  void LoadSave(const saves::SlotInfo& info, const std::u16string& told);

  Form1& form_;
  Comforts& comforts_;
  saves::ReadLines reads_;
  std::string reads_chapter_; // the chapter file the marks are set to
  bool whole_message_ = false, skip_read_only_ = false;
  bool typing_ = false, whole_message_asked_ = false;
};

} // namespace player
