// The save slots in the user's data folder, <data>/lm_nocturne/saves/: one
// key file a slot (auto.ini, quick.ini, slot01.ini ...) and the PNG
// thumbnail it names. A save replaces its key file atomically, after its
// new thumbnail is on disk under a name of its own, so a kill at any moment
// leaves the old save or the new one, each with its own picture.
//
// Reading a slot never fails: a missing file is an empty slot; a file that is
// empty, cut short, garbage or from a chapter not yet reached is an unusable
// slot with the reason; every other slot is read as it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/io/settings.h"
#include "saves/save_data.h"

namespace saves {

inline constexpr int kAutoSlot = -1; // 前回の続き: written when the player closes mid-chapter
inline constexpr int kQuickSlot = 0; // F5 and F9
inline constexpr int kNumberedSlots = 24;

// The folder of the slots.
std::string SavesFolder();
std::string SlotName(int slot); // "auto", "quick", "slot01" ...
std::string SlotFile(int slot); // its key file's path

struct Thumbnail {
  std::vector<std::uint32_t> pixels; // 0x00RRGGBB rows top-down
  int width = 0, height = 0;
};

// Writes the slot. A failure keeps the old save and names the file and errno,
// for the same notice a failed settings write gets.
io::SaveResult WriteSlot(int slot, SaveData data, const Thumbnail& thumbnail);

struct SlotInfo {
  enum class State { kEmpty, kUsable, kUnusable };
  State state = State::kEmpty;
  SaveData data;         // when usable (and as far as read when unusable)
  std::u16string reason; // when unusable
  std::string thumbnail; // the picture's path, empty when none
  bool usable() const { return state == State::kUsable; }
};
// reached: the stored reached chapter; a save from beyond it is unusable.
SlotInfo ReadSlot(int slot, int reached);

bool HasAutoSave(int reached);

} // namespace saves
