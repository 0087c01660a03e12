// The script language's commands, in one table: what each code takes, whether
// it stops reading, and the limits of its numbers. The player's line
// interpreter and the story checker both read it, so whatever the checker
// passes the player plays and what the player refuses the checker reports.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "script/syntax.h"

namespace script {

enum class ArgumentKind {
  kNone,   // reads nothing beyond the code
  kNumber, // a 16-bit decimal number
  kText,   // the argument unchanged
  kList,   // comma-separated sprite numbers; "B" and its separator alone are an empty list
};

enum class Action {
  kWait,
  kSoundSync,
  kSoundAsync,
  kBackground,
  kEventPicture,
  kSprite, // the strip is the code's digit: 5 left, 6 centre, 7 right
  kWaitingMessage,
  kPassingMessage,
  kBlankStage,
  kPreload,
  kAskFirstHero,
  kAskSecondHero,
  kShowChapterTitle,
  kHideChapterTitle,
};

// The numbers a command means. `of_magnitude`: the sign has a meaning of its
// own (mirrored sprite, overlaid event picture) and the limit holds for |n|.
struct NumberLimits {
  int lowest = -32768;
  int highest = 32767;
  bool of_magnitude = false;
  bool Holds(int n) const {
    const long v = of_magnitude && n < 0 ? -long(n) : long(n);
    return v >= lowest && v <= highest;
  }
};

inline constexpr NumberLimits kAnyNumber{};
inline constexpr NumberLimits kWaitSeconds{.lowest = 1, .highest = 32, .of_magnitude = false};
inline constexpr NumberLimits kSpriteNumbers{.lowest = 0, .highest = 399, .of_magnitude = true};
// The sizes pictures are drawn for: backgrounds and event pictures fill the
// stage, a sprite one of its three strips.
struct PictureSize {
  int width;
  int height;
};
inline constexpr PictureSize kStagePicture{600, 400};
inline constexpr PictureSize kSpritePicture{200, 400};

// Entries of a preload list that the sprite holders keep.
inline constexpr int kPreloadEntries = 21;

struct Command {
  char16_t code;
  Action action;
  ArgumentKind argument;
  bool stops_reading;  // answers 1 once carried out
  bool runs_events;    // lets window events run (or blocks on a sound): the window may be gone after it
  NumberLimits limits; // for kNumber, and each entry of kList
  std::string_view what;
};

// Every command, in the order the design compares the codes.
std::span<const Command> Commands();

// The row of the line's command code, or nullptr (no code, or one no row has).
const Command* FindCommand(std::u16string_view line);

// The argument as the command reads it; missing when the line is too short
// for its kind (a list needs only its separator).
LineArgument ArgumentFor(const Command& command, std::u16string_view line);

} // namespace script
