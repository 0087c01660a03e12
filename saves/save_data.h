// What a save holds: where the story stood (the chapter, the line of the
// waiting message, the heroes' names as shown, a replay or not), the chapter
// file it was made with (its size and hash, so a changed file is noticed),
// and what the save and load pages show of it. Stored as a GLib key file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace saves {

inline constexpr int kFormatVersion = 1;

struct ChapterIdentity {
  std::uint64_t size = 0;
  std::string sha256; // lower-case hex
  bool operator==(const ChapterIdentity&) const = default;
};

// The identity of the file at path; nullopt (and why) when it cannot be read.
std::optional<ChapterIdentity> IdentityOf(const std::string& path, std::string* why = nullptr);

struct SaveData {
  int chapter = 0; // 0 prologue .. 5 epilogue
  int line = 1;    // 1-based line of the waiting message
  std::u16string name1, name2;
  bool replay = false;
  ChapterIdentity chapter_file;
  std::u16string first_line;   // the message's first line as shown
  std::u16string chapter_name; // プロローグ, 第1章 ...
  std::string saved_at;        // local "YYYY/MM/DD HH:MM"
  std::string thumbnail;       // file name beside the key file; may be empty
};

// プロローグ, 第1章 .. 第4章, エピローグ.
std::u16string ChapterName(int chapter);
// The local date and time as saved_at holds it.
std::string NowText();

std::string Serialize(const SaveData& data);

struct Parsed {
  std::optional<SaveData> data;
  std::u16string reason; // why it cannot be used, for the player to read
};
// Any bytes: empty, cut short, garbage, another version, numbers out of range.
Parsed Parse(std::string_view bytes);

} // namespace saves
