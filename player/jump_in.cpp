#include "player/jump_in.h"

#include <string>

#include "draw/draw_effect.h"
#include "platform/diag/diagnostics.h"
#include "platform/io/settings.h"
#include "platform/io/text_file.h"
#include "script/commands.h"
#include "state/module1.h"

namespace player {
namespace {

constexpr std::int16_t kInstantSpeed = 3;

} // namespace

void HoldWritesForJumpIn(std::optional<int> line) {
  if (line) io::HoldSettingWrites(true);
}

void PrepareJumpIn(Form1& player, int chapter, std::optional<int> line) {
  // What the title menu's load sets up, for it is not shown.
  DrawEffect::mask_mode = -1;
  DrawEffect::mask_color = gdi::RGB(255, 0, 128);
  // Held before the first read: a file that does not parse stays as it is.
  HoldWritesForJumpIn(line);
  Module1::LoadSettings();
  Module1::chapter_no = std::int16_t(chapter);
  Module1::replay_mode = 1;
  player.MarkJumpIn();
  if (!line) return;
  player.JumpInAt(*line);
  diag::Report("lumina_nocturne", "chapter " + std::to_string(chapter) + " from line " + std::to_string(*line),
               "nothing is written to the settings file in this run");
}

// Lines before the jump's line, each as play would leave it, then reading
// goes on as after a resumption: the message window keeps what the lines
// since the last stop wrote.
void Form1::JumpIn() {
  const int target = jump_in_line_;
  jump_in_line_ = 0;
  tm_Auto.set_enabled(false);
  ClearMessageWindow();
  set_key_preview(false);
  const std::int16_t speed = Module1::message_speed;
  Module1::message_speed = kInstantSpeed;
  while (is_loaded() && !io::FileEof(kChapterChannel) && io::Channels().LastLine(kChapterChannel).number + 1 < target) {
    const std::u16string line = io::LineInput(kChapterChannel);
    where_ = chapter_path_ + ":" + std::to_string(io::Channels().LastLine(kChapterChannel).number);
    FastForward(line);
    ++counts_.lines;
    where_.clear();
  }
  Module1::message_speed = speed;
  if (!is_loaded()) return;
  if (io::FileEof(kChapterChannel)) {
    diag::Report(chapter_path_, "the chapter ends before line " + std::to_string(target) + "; the player closes");
    jump_in_failed_ = true;
    Unload();
    return;
  }
  if (Pump()) ReadOn();
}

void Form1::FastForward(std::u16string_view line) {
  const script::Command* command = script::FindCommand(line);
  if (!command) return;
  switch (command->action) {
  case script::Action::kSoundSync:
  case script::Action::kSoundAsync:
  case script::Action::kAskFirstHero:
  case script::Action::kAskSecondHero: return;
  default: break;
  }
  if (ExecuteLine(line) == 0 || !is_loaded()) return;
  // A stop (a wait or a waiting message): the reader or the timer resumes
  // at once, and resuming clears the message window.
  tm_Wait.set_enabled(false);
  tm_Auto.set_enabled(false);
  ClearMessageWindow();
  set_key_preview(false);
}

} // namespace player
