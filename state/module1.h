// Module1: the game state every window reads, its persistent copy in the
// settings store, and the sprite list of the stage.
//
// The values live for the whole program run. Numbers are signed 16-bit,
// flags 1 and 0 (never the toolkit's -1). Nothing here caches the reached
// chapter: ReadChapterNo asks the store each time it is needed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Module1 {

// ---- the settings store's layout -------------------------------------------
inline constexpr std::string_view kAppName = "lm_nocturne";
inline constexpr std::string_view kSection = "setting";
inline constexpr std::string_view kKeyChapterNo = "Chapter_no";
inline constexpr std::string_view kKeyCharaNm = "Chara_nm";
inline constexpr std::string_view kKeyCharaNm2 = "Chara_nm2";
inline constexpr std::string_view kKeyMessageSpeed = "Message_speed";
inline constexpr std::string_view kKeyMessageType = "Message_type";
inline constexpr std::string_view kKeyMessageTimer = "Message_timer";
inline constexpr std::string_view kKeySoundUse = "Sound_use";

inline constexpr std::u16string_view kDefaultCharaNm = u"セラン";
inline constexpr std::u16string_view kDefaultCharaNm2 = u"ミロウ";
inline constexpr std::int16_t kDefaultMessageSpeed = 1;
inline constexpr std::int16_t kDefaultMessageType = 0;
inline constexpr std::int16_t kDefaultMessageTimer = 3;
inline constexpr std::int16_t kDefaultSoundUse = 1;

inline constexpr std::int16_t kPrologue = 0;
inline constexpr std::int16_t kEpilogue = 5;

// ---- globals, in their declaration order -----------------------------------
// All 0 / empty at process start; the title menu fills them from the store.
extern std::int16_t chapter_no;    // 0 prologue, 1-4 chapters, 5 epilogue
extern std::u16string chara_nm;    // replaces ＠ in messages
extern std::u16string chara_nm2;   // replaces ＊ in messages
extern std::int16_t message_speed; // 0 fast, 1 normal, 2 slow, 3 instant
extern std::int16_t message_type;  // 0 manual, 1 automatic advance
extern std::int16_t message_timer; // seconds before the automatic advance, 1-10
extern std::int16_t sound_use;     // 1 plays sound effects
extern std::int16_t replay_mode;   // 1 when started from the chapter select

// The sprite numbers of the last preload list: entry k belongs to the
// player's holder chara(k). They outlive the player window.
inline constexpr int kSpriteListSize = 21;
extern std::array<std::int16_t, kSpriteListSize> sprite_ids;
extern std::int16_t sprite_last; // index of the last valid entry, -1 after an empty list

// ---- operations ----------------------------------------------------------------
// New-game values in memory only; the store is not touched.
void ResetGameState();
// Names and options from the store; chapter_no and replay_mode stay.
void LoadSettings();
// Names and options to the store; never Chapter_no.
void SaveSettings();
// Hero 1's name (chara_nm) or hero 2's (chara_nm2), in memory and in the
// store; nothing else is written.
void SaveHeroName(std::int16_t hero, std::u16string_view name);

// The reached chapter as stored (default 0), clamped into 0..5.
std::int16_t ReadChapterNo();
// Chapter_no exactly as stored ("0" when missing), for a reader with a rule
// of its own (the chapter select).
std::u16string ReadChapterNoText();
// Writes Chapter_no as plain decimal text.
void WriteChapterNo(std::int16_t chapter);

// Stored text to a number: a 16-bit decimal (blanks around it allowed,
// halves to even) clamped into lo..hi; text that is not a number gives
// `fallback`. Out of 16 bits counts as beyond the bound on its side.
std::int16_t ReadStoredNumber(std::u16string_view text, std::int16_t lo, std::int16_t hi, std::int16_t fallback);
// A flag: 0 or 1 as stored, anything else gives `fallback`.
std::int16_t ReadStoredFlag(std::u16string_view text, std::int16_t fallback);
// Plain decimal: no blank, no plus sign, no leading zeros.
std::u16string NumberText(std::int16_t value);

// The first index 0..sprite_last whose entry is n, else sprite_last + 1
// (the spare holder).
std::int16_t FindSpriteSlot(std::int16_t n);

} // namespace Module1
