/*
 * The table decides what a script line means, and the two lookups below interpret a line through
 * it. A caller first finds the row for the line's code, then passes that row back with the same
 * line to get the argument. Number limits are only carried in the row; neither function checks
 * them.
 */
#include "script/commands.h"

#include <array>

namespace script {
namespace {

using enum Action;
using enum ArgumentKind;

// With the sign set aside, -5 counts as 5 and passes. The one 16-bit value refused is -32768,
// whose magnitude of 32768 is over the limit.
constexpr NumberLimits kEventPictures{.lowest = 0, .highest = 32767, .of_magnitude = true};

// clang-format off
constexpr std::array kTable{
  //       code   action              argument stops  events limits          what
  Command{u'0', kWait,              kNumber, true,  false, kWaitSeconds,   "scripted wait"},
  Command{u'1', kSoundSync,         kText,   false, true,  kAnyNumber,     "sound, waited for"},
  Command{u'2', kSoundAsync,        kText,   false, true,  kAnyNumber,     "sound"},
  Command{u'3', kBackground,        kNumber, false, false, kAnyNumber,     "background"},
  Command{u'4', kEventPicture,      kNumber, false, false, kEventPictures, "event picture"},
  Command{u'5', kSprite,            kNumber, false, true,  kSpriteNumbers, "sprite, left strip"},
  Command{u'6', kSprite,            kNumber, false, true,  kSpriteNumbers, "sprite, centre strip"},
  Command{u'7', kSprite,            kNumber, false, true,  kSpriteNumbers, "sprite, right strip"},
  Command{u'8', kWaitingMessage,    kText,   true,  true,  kAnyNumber,     "waiting message"},
  Command{u'9', kPassingMessage,    kText,   false, true,  kAnyNumber,     "passing message"},
  Command{u'A', kBlankStage,        kNone,   false, true,  kAnyNumber,     "blank the stage"},
  Command{u'B', kPreload,           kList,   false, false, kSpriteNumbers, "preload sprites"},
  Command{u'C', kAskFirstHero,      kNone,   false, true,  kAnyNumber,     "name the first hero"},
  Command{u'F', kAskSecondHero,     kNone,   false, true,  kAnyNumber,     "name the second hero"},
  Command{u'D', kShowChapterTitle,  kNone,   false, true,  kAnyNumber,     "show the chapter title"},
  Command{u'E', kHideChapterTitle,  kNone,   false, false, kAnyNumber,     "hide the chapter title"},
};
// clang-format on

} // namespace

std::span<const Command> Commands() { return kTable; }

const Command* FindCommand(std::u16string_view line) {
  const std::optional<char16_t> code = CommandCode(line);
  if (!code) return nullptr;
  // The table holds one row for each code CommandCode lets through, 0-9 and A-F. The pointer goes
  // into a constant table, so it stays valid for the whole run.
  for (const Command& command : kTable)
    if (command.code == *code) return &command;
  return nullptr;
}

LineArgument ArgumentFor(const Command& command, std::u16string_view line) {
  if (command.argument == kNone) return LineArgument{{}, false};
  if (command.argument == kList) {
    // Argument would call a two-unit line missing, so lists have their own test: "B" alone is
    // missing, while "B," yields an empty list.
    if (line.size() < kArgumentStart) return LineArgument{{}, true};
    return LineArgument{line.substr(kArgumentStart), false};
  }
  return Argument(line);
}

} // namespace script
