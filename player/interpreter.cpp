// The line interpreter: one decoded line, its one-character command and its
// argument, read through the script's command table. A malformed line never
// stops the story: what has an obvious range is held to it, the rest is
// skipped, and each is reported once on standard error with the script line.
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/io/paths.h"
#include "platform/io/utf.h"
#include "player/comforts.h"
#include "player/form1.h"
#include "player/services.h"
#include "player/shown_text.h"
#include "script/commands.h"
#include "state/module1.h"

namespace player {
namespace {

// The words complete NumberArgument's report, which puts the command and the quoted text before
// them.
const char* NumberProblem(script::NumberError e) {
  switch (e) {
  case script::NumberError::kEmpty: return "is empty";
  case script::NumberError::kNotANumber: return "is not a number";
  case script::NumberError::kOutOfRange: return "does not fit 16 bits";
  case script::NumberError::kNone: break;
  }
  return "is fine";
}

// The cast to char keeps the code only while it is ASCII: u'4' gives "command 4".
std::string CommandName(const script::Command& command) { return std::string("command ") + char(command.code); }

} // namespace

// Returns 1 when reading must stop after this line and 0 when the next may be read. Unknown and
// failed lines give 0, so even a command that normally stops reading cannot leave the story
// waiting on something that never started. FastForward relies on this too: it clears a stop only
// when the result is not 0.
std::int16_t Form1::ExecuteLine(std::u16string_view line) {
  const script::Command* command = script::FindCommand(line);
  if (!command) return 0;
  if (!CarryOut(*command, line)) return 0;
  // Such a command can let the window close before it returns; 1 then keeps the caller from
  // reading on for a player that is gone.
  if (command->runs_events && !is_loaded()) return 1; // the run ends with its window
  return command->stops_reading ? 1 : 0;
}

bool Form1::CarryOut(const script::Command& command, std::u16string_view line) {
  using enum script::Action;
  const script::LineArgument arg = script::ArgumentFor(command, line);
  if (command.argument == script::ArgumentKind::kNumber) {
    // Numbers are checked in one place before the choice of action, so the cases below can use *n
    // without testing it.
    const std::optional<std::int16_t> n = NumberArgument(command, arg);
    if (!n) return false;
    switch (command.action) {
    case kWait: return Wait(*n, arg.text);
    case kBackground: ShowBackground(*n); return true;
    case kEventPicture:
      // -32768 has no positive twin in 16 bits: no picture has its number.
      if (!command.limits.Holds(*n)) {
        Report("command 4: " + std::to_string(*n) + " names no event picture; line skipped");
        return false;
      }
      ShowEventPicture(*n);
      return true;
    // The digit of the command code is the first argument: a code of u'2' passes 2.
    case kSprite: PlaceCharacter(command.code - u'0', *n); return true;
    default: return false;
    }
  }
  switch (command.action) {
  case kSoundSync:
  case kSoundAsync: return PlayScriptSound(command, arg);
  case kWaitingMessage:
  // Both kinds share one routine; the flag decides whether the message stops for the reader.
  case kPassingMessage: return Message(command.action == kWaitingMessage, arg);
  case kBlankStage: BlankStage(); return true;
  case kPreload:
    if (arg.missing) {
      Report("command B: the separator and list are missing; line skipped");
      return false;
    }
    PreloadSprites(arg.text);
    return true;
  case kAskFirstHero: AskHeroName(1, *this); return true;
  case kAskSecondHero: AskHeroName(2, *this); return true;
  case kShowChapterTitle: ShowChapterTitle(); return true;
  case kHideChapterTitle: HideChapterTitle(); return true;
  default: return false;
  }
}

// The number, or nullopt (reported) when there is none to use. A wait
// beyond 16 bits is no error: it is as far beyond the longest wait as any
// other, and Wait holds it to its bounds.
std::optional<std::int16_t> Form1::NumberArgument(const script::Command& command, const script::LineArgument& arg) {
  if (arg.missing) {
    Report(CommandName(command) + ": the number is missing; line skipped");
    return std::nullopt;
  }
  const script::Number n = script::ParseNumber(arg.text);
  // Must come before the general error test, which would skip the line. An overlong wait goes on
  // as a number and is then held to its limits by Wait.
  if (command.action == script::Action::kWait && n.error == script::NumberError::kOutOfRange)
    return Module1::ReadStoredNumber(arg.text, INT16_MIN, INT16_MAX, 0);
  if (!n.ok()) {
    Report(CommandName(command) + ": \"" + ShownText(arg.text) + "\" " + NumberProblem(n.error) + "; line skipped");
    return std::nullopt;
  }
  return n.value;
}

// Starts the timer and returns at once. The text comes along because the number may already have
// been cut to 16 bits, and the report should quote what the script says.
bool Form1::Wait(int seconds, std::u16string_view text) {
  constexpr script::NumberLimits kLimits = script::kWaitSeconds;
  if (!kLimits.Holds(seconds)) {
    seconds = std::clamp(seconds, kLimits.lowest, kLimits.highest);
    Report("command 0: a wait of \"" + ShownText(text) + "\" seconds is outside " + std::to_string(kLimits.lowest) +
           " to " + std::to_string(kLimits.highest) + "; waiting " + std::to_string(seconds));
  }
  tm_Wait.set_interval(SecondsInterval(seconds));
  tm_Wait.set_enabled(true);
  return true;
}

bool Form1::PlayScriptSound(const script::Command& command, const script::LineArgument& arg) {
  // With sound off the line ends here, before its name is looked at, so a missing or wrong name is
  // not reported. The false result lets reading go on.
  if (Module1::sound_use != 1) return false;
  if (arg.missing) {
    Report(CommandName(command) + ": the sound file name is missing; line skipped");
    return false;
  }
  media::SoundService* sound = SoundService();
  if (!sound) return false;
  const std::optional<std::string> path = io::ResolveAppPath("\\snd\\" + io::Utf16ToUtf8(arg.text));
  if (!path) {
    Report(CommandName(command) + ": \"" + ShownText(arg.text) + "\" names no file in snd; line skipped");
    return false;
  }
  // The command picks between waiting for the sound and playing it alongside, but the flags pass
  // through the skip first, which has the last word on them.
  sound->Play(*path, comforts().skip.SoundFlags(command.action == script::Action::kSoundSync ? media::SND_SYNC
                                                                                             : media::SND_ASYNC));
  return true;
}

bool Form1::Message(bool waiting, const script::LineArgument& arg) {
  // A missing argument is treated as empty text, so it falls under the length test and gets the
  // same report. Two characters, the position and the separator, are the least accepted: "1" is
  // skipped.
  const std::u16string_view text = arg.missing ? std::u16string_view() : arg.text;
  if (text.size() < 2) {
    ReportMessageProblem(text, MessageProblem::TooShort);
    return false;
  }
  ShowMessage(text);
  // The window may have closed while the message was shown, so this is tested before any control
  // is touched. A passing message also ends here, with no mark or timer to wait on.
  if (!is_loaded() || !waiting) return true;
  // Comes before the automatic timer starts, so a skip that must halt at an unread line is stopped
  // first.
  comforts_->game_menu.WaitingMessageShown();
  lbl_Next.set_visible(true);
  // Lets the form see keys before its controls do, so that a key can move the story on.
  set_key_preview(true);
  if (Module1::message_type == 1) tm_Auto.set_enabled(true);
  return true;
}

// Only the too-short case means the line was dropped; in the other the text is still shown, and
// the report says so.
void Form1::ReportMessageProblem(std::u16string_view text, MessageProblem problem) const {
  if (problem == MessageProblem::TooShort)
    Report("message \"" + ShownText(text) + "\" is shorter than a position and a separator; line skipped");
  else Report("message \"" + ShownText(text) + "\" does not start with a position digit; shown without the marker");
}

} // namespace player
