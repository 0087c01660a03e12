// The line interpreter: one decoded line, its one-character command and its
// argument. A malformed line never stops the story: what has an obvious
// range is held to it, the rest is skipped, and each is reported once on
// standard error with the script line.
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/io/paths.h"
#include "platform/io/utf.h"
#include "player/comforts.h"
#include "player/form1.h"
#include "player/services.h"
#include "player/shown_text.h"
#include "script/syntax.h"
#include "state/module1.h"

namespace player {
namespace {

constexpr int kLongestWait = 32;

const char* NumberProblem(script::NumberError e) {
  switch (e) {
  case script::NumberError::kEmpty: return "is empty";
  case script::NumberError::kNotANumber: return "is not a number";
  case script::NumberError::kOutOfRange: return "does not fit 16 bits";
  case script::NumberError::kNone: break;
  }
  return "is fine";
}

} // namespace

std::int16_t Form1::ExecuteLine(std::u16string_view line) {
  const std::optional<char16_t> code = script::CommandCode(line);
  if (!code) return 0;
  const char c = char(*code);
  const script::LineArgument arg = script::Argument(line);

  // A number argument, or nullopt (reported) when there is none to use.
  // With `beyond_16_bits`, a number too large for 16 bits is no error: the
  // caller holds it to its own bounds.
  auto number = [&](bool beyond_16_bits = false) -> std::optional<std::int16_t> {
    if (arg.missing) {
      Report(std::string("command ") + c + ": the number is missing; line skipped");
      return std::nullopt;
    }
    const script::Number n = script::ParseNumber(arg.text);
    if (beyond_16_bits && n.error == script::NumberError::kOutOfRange)
      return Module1::ReadStoredNumber(arg.text, INT16_MIN, INT16_MAX, 0);
    if (!n.ok()) {
      Report(std::string("command ") + c + ": \"" + ShownText(arg.text) + "\" " + NumberProblem(n.error) +
             "; line skipped");
      return std::nullopt;
    }
    return n.value;
  };

  switch (c) {
  case '0': {
    // A wait beyond 16 bits is as far beyond 32 seconds as any other.
    const std::optional<std::int16_t> n = number(true);
    if (!n) return 0;
    int seconds = *n;
    if (seconds < 1 || seconds > kLongestWait) {
      seconds = std::clamp(seconds, 1, kLongestWait);
      Report("command 0: a wait of \"" + ShownText(arg.text) + "\" seconds is outside 1 to 32; waiting " +
             std::to_string(seconds));
    }
    tm_Wait.set_interval(SecondsInterval(seconds));
    tm_Wait.set_enabled(true);
    return 1;
  }
  case '1':
  case '2': {
    if (Module1::sound_use != 1) return 0;
    if (arg.missing) {
      Report(std::string("command ") + c + ": the sound file name is missing; line skipped");
      return 0;
    }
    media::SoundService* sound = SoundService();
    if (!sound) return 0;
    const std::optional<std::string> path = io::ResolveAppPath("\\snd\\" + io::Utf16ToUtf8(arg.text));
    if (!path) {
      Report(std::string("command ") + c + ": \"" + ShownText(arg.text) + "\" names no file in snd; line skipped");
      return 0;
    }
    sound->Play(*path, comforts().skip.SoundFlags(c == '1' ? media::SND_SYNC : media::SND_ASYNC));
    return is_loaded() ? 0 : 1;
  }
  case '3':
    if (const auto n = number()) ShowBackground(*n);
    return 0;
  case '4':
    if (const auto n = number()) ShowEventPicture(*n);
    return 0;
  case '5':
  case '6':
  case '7':
    if (const auto n = number()) PlaceCharacter(c - '0', *n);
    return is_loaded() ? 0 : 1;
  case '8':
  case '9': {
    const std::u16string_view text = arg.missing ? std::u16string_view() : arg.text;
    if (text.size() < 2) {
      ReportMessageProblem(text, true);
      return 0;
    }
    ShowMessage(text);
    if (!is_loaded()) return 1;
    if (c == '9') return 0;
    lbl_Next.set_visible(true);
    set_key_preview(true);
    if (Module1::message_type == 1) tm_Auto.set_enabled(true);
    return 1;
  }
  case 'A': BlankStage(); return is_loaded() ? 0 : 1;
  case 'B':
    // "B" and its separator alone are an empty list, a line "B" is not.
    if (line.size() < script::kArgumentStart) {
      Report("command B: the separator and list are missing; line skipped");
      return 0;
    }
    PreloadSprites(arg.text);
    return 0;
  case 'C':
  case 'F': AskHeroName(c == 'C' ? 1 : 2, *this); return is_loaded() ? 0 : 1;
  case 'D': ShowChapterTitle(); return is_loaded() ? 0 : 1;
  case 'E': HideChapterTitle(); return 0;
  default: return 0;
  }
}

void Form1::ReportMessageProblem(std::u16string_view text, bool too_short) const {
  if (too_short) Report("message \"" + ShownText(text) + "\" is shorter than a position and a separator; line skipped");
  else Report("message \"" + ShownText(text) + "\" does not start with a position digit; shown without the marker");
}

} // namespace player
