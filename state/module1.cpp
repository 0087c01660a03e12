/*
 * Keeps the game state in globals and carries it to and from the settings store as text.
 * LoadSettings parses the options and holds them to their ranges; SaveSettings writes them back
 * with the names. The chapter reached has its own read and write, which leave chapter_no alone.
 * Results of writes go to TellSaveResult, singly or once for a whole run.
 */
#include "state/module1.h"

#include <algorithm>

#include "platform/io/settings.h"
#include "script/syntax.h"
#include "state/save_notice.h"

namespace Module1 {

std::int16_t chapter_no = 0;
std::u16string chara_nm;
std::u16string chara_nm2;
std::int16_t message_speed = 0;
std::int16_t message_type = 0;
std::int16_t message_timer = 0;
std::int16_t sound_use = 0;
std::int16_t replay_mode = 0;

std::array<std::int16_t, kSpriteListSize> sprite_ids{};
std::int16_t sprite_last = 0;

namespace {

std::u16string Read(std::string_view key, std::u16string_view fallback) {
  return io::GetSetting(kAppName, kSection, key, fallback);
}

io::SaveResult Write(std::string_view key, std::u16string_view value) {
  return io::SaveSetting(kAppName, kSection, key, value);
}

// Writes that belong together are told about once, by their first failure.
class SaveRun {
public:
  void Write(std::string_view key, std::u16string_view value) {
    const io::SaveResult result = Module1::Write(key, value);
    // Keeps the first failure and ignores later ones. This needs a fresh SaveResult to start out
    // as ok.
    if (!result.ok && first_failure_.ok) first_failure_ = result;
  }
  // Reports a run without failures too, since a success makes the next failure news again.
  ~SaveRun() { TellSaveResult(first_failure_); }

private:
  io::SaveResult first_failure_;
};

// Skips the same blanks as ParseNumber; if the two differed, a padded "-40000" could be clamped to
// the wrong end.
bool StartsNegative(std::u16string_view text) {
  for (char16_t c : text) {
    if (c == u' ' || c == u'\t' || c == u'\u3000') continue;
    return c == u'-';
  }
  return false;
}

} // namespace

std::int16_t ReadStoredNumber(std::u16string_view text, std::int16_t lo, std::int16_t hi, std::int16_t fallback) {
  const script::Number n = script::ParseNumber(text);
  // The error carries no value, so the sign picks the bound: "-40000" gives lo, "99999" gives hi.
  if (n.error == script::NumberError::kOutOfRange) return StartsNegative(text) ? lo : hi;
  if (!n.ok()) return fallback;
  return std::clamp(n.value, lo, hi);
}

std::int16_t ReadStoredFlag(std::u16string_view text, std::int16_t fallback) {
  const script::Number n = script::ParseNumber(text);
  // A flag is not clamped: a stored 2 gives the fallback, not 1.
  if (!n.ok() || (n.value != 0 && n.value != 1)) return fallback;
  return n.value;
}

std::u16string NumberText(std::int16_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// The sprite list is not part of the reset and keeps its entries.
void ResetGameState() {
  replay_mode = 0;
  chapter_no = kPrologue;
  chara_nm = kDefaultCharaNm;
  chara_nm2 = kDefaultCharaNm2;
  message_speed = kDefaultMessageSpeed;
  message_type = kDefaultMessageType;
  message_timer = kDefaultMessageTimer;
  sound_use = kDefaultSoundUse;
}

void LoadSettings() {
  chara_nm = Read(kKeyCharaNm, kDefaultCharaNm);
  chara_nm2 = Read(kKeyCharaNm2, kDefaultCharaNm2);
  // A stored 9 reads as 3, the nearest bound, while a word reads as the default 1.
  message_speed =
      ReadStoredNumber(Read(kKeyMessageSpeed, NumberText(kDefaultMessageSpeed)), 0, 3, kDefaultMessageSpeed);
  message_type = ReadStoredFlag(Read(kKeyMessageType, NumberText(kDefaultMessageType)), kDefaultMessageType);
  message_timer =
      ReadStoredNumber(Read(kKeyMessageTimer, NumberText(kDefaultMessageTimer)), 1, 10, kDefaultMessageTimer);
  sound_use = ReadStoredFlag(Read(kKeySoundUse, NumberText(kDefaultSoundUse)), kDefaultSoundUse);
}

void SaveSettings() {
  // Reports when it goes out of scope, after the last write, so six failed writes give at most one
  // message.
  SaveRun run;
  run.Write(kKeyCharaNm, chara_nm);
  run.Write(kKeyCharaNm2, chara_nm2);
  run.Write(kKeyMessageSpeed, NumberText(message_speed));
  run.Write(kKeyMessageType, NumberText(message_type));
  run.Write(kKeyMessageTimer, NumberText(message_timer));
  run.Write(kKeySoundUse, NumberText(sound_use));
}

// Any number but 1 means the second hero. Memory changes first, so the new name is used even when
// the write fails.
void SaveHeroName(std::int16_t hero, std::u16string_view name) {
  (hero == 1 ? chara_nm : chara_nm2) = name;
  TellSaveResult(Write(hero == 1 ? kKeyCharaNm : kKeyCharaNm2, name));
}

std::u16string ReadChapterNoText() { return Read(kKeyChapterNo, u"0"); }

std::int16_t ReadChapterNo() { return ReadStoredNumber(ReadChapterNoText(), kPrologue, kEpilogue, kPrologue); }

void WriteChapterNo(std::int16_t chapter) { TellSaveResult(Write(kKeyChapterNo, NumberText(chapter))); }

std::int16_t FindSpriteSlot(std::int16_t n) {
  // Holding the index to the array keeps the loop in bounds; -1 skips it and gives slot 0. With
  // all 21 entries in use and no match the answer is 21, which must not index sprite_ids.
  const int last = std::clamp<int>(sprite_last, -1, kSpriteListSize - 1);
  for (int i = 0; i <= last; ++i)
    if (sprite_ids[std::size_t(i)] == n) return std::int16_t(i);
  return std::int16_t(last + 1);
}

} // namespace Module1
