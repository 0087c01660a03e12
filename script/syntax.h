// How one decoded script line reads: its command code, its argument, numbers,
// message layout, preload lists and picture names. Pure functions, shared by
// the player and the story checker so that both read a line the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace script {

// The first code unit when it is exactly one of "0"-"9", "A"-"F"; lower case,
// full-width forms, blanks and empty lines carry no code.
std::optional<char16_t> CommandCode(std::u16string_view line);

// Position of the argument: the code, one separator of any kind, then the rest.
inline constexpr std::size_t kArgumentStart = 2;

struct LineArgument {
  std::u16string_view text; // unchanged: not trimmed
  bool missing = false;     // the line is shorter than code + separator + 1
};

// The line from its third code unit on.
LineArgument Argument(std::u16string_view line);

enum class NumberError { kNone, kEmpty, kNotANumber, kOutOfRange };

struct Number {
  int16_t value = 0;
  NumberError error = NumberError::kNone;
  bool ok() const { return error == NumberError::kNone; }
};

// Decimal, optionally signed, blanks (space, tab, U+3000) around it ignored;
// a fraction rounds to the nearest integer, halves to even; the range is
// checked after rounding. Independent of the locale.
Number ParseNumber(std::u16string_view text);

enum class MessageError { kNone, kTooShort, kNoPosition };

struct MessageField {
  std::u16string text;
  std::size_t offset = 0; // where the field starts in the argument
};

struct Message {
  std::optional<int> position; // the balloon digit 0-9; empty on an error
  MessageError error = MessageError::kNone;
  MessageField speaker;            // field 0
  std::vector<MessageField> lines; // fields 1..k, top to bottom
};

// Character 1 the position digit, character 2 ignored, the rest split at every
// ASCII ",". The fields are filled whenever the argument reaches them, even
// when the position is bad, so the caller decides what to show.
Message SplitMessage(std::u16string_view argument);

inline constexpr char16_t kFirstHeroMark = u'\uFF20';  // ＠
inline constexpr char16_t kSecondHeroMark = u'\uFF0A'; // ＊

// Two passes over every field, speaker included: first each ＠ becomes
// `first`, then each ＊ becomes `second` (so a ＊ inside the first name is
// replaced too, a ＠ inside the second name is not).
void ReplacePlaceholders(Message& message, std::u16string_view first, std::u16string_view second);

struct PreloadField {
  std::u16string_view text;
  std::size_t offset = 0; // where the field starts in the list
  Number number;          // the signed value; the caller takes |v|
};

// The fields of a list split at ","; an empty list has no field at all.
std::vector<PreloadField> SplitPreloadList(std::u16string_view text);

// Picture and chapter names, numbers in the "00" format with their sign
// (1 → 01, 123 → 123, -2 → -02).
std::string TwoDigits(int n);
std::string SpriteFileName(int n); // ed/oa/sr/mw/ob + two digits; empty from 400 and below 0
std::string BackgroundFileName(int n);
std::string EventPictureFileName(int n);
std::string ChapterFileName(int n);

} // namespace script
