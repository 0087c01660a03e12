/*
 * Each slot is a key file plus a picture, tied together by names that start with what SlotName
 * gives. A write puts down the picture first, then the key file naming it, and sweeps up the
 * slot's older files last. A read parses the key file, accepts the picture only under the slot's
 * own name, and then holds the chapter against the one reached.
 */
#include "saves/save_slots.h"

#include <glib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "platform/diag/diagnostics.h"
#include "platform/io/read_file.h"
#include "platform/io/user_data.h"
#include "platform/io/utf.h"
#include "platform/media/png_writer.h"
#include "state/module1.h"

namespace saves {
namespace {

constexpr std::size_t kLargestSaveFile = 64 * 1024;

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// A thumbnail name a save may name: one of this slot's own, never a path.
bool OwnThumbnail(int slot, const std::string& name) {
  // The name comes out of a file and is joined to a folder path, hence the ban on a slash. For
  // slot 1, "slot01-5-a-0.png" passes, while "slot02-5-a-0.png" and "slot01-/x.png" do not.
  return StartsWith(name, SlotName(slot) + "-") && name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0 &&
         name.find('/') == std::string::npos;
}

std::string UniqueThumbnailName(int slot) {
  static std::atomic<unsigned> counter{0};
  char stamp[64];
  // The time alone could repeat, so the process id separates two running programs and the counter
  // two saves within one.
  std::snprintf(stamp, sizeof stamp, "-%llx-%x-%x.png", static_cast<unsigned long long>(g_get_real_time()),
                unsigned(getpid()), counter++);
  return SlotName(slot) + stamp;
}

// What an earlier save of the slot left behind: its picture, a picture or
// temporary file of a save that was cut short.
void RemoveLeftovers(int slot, const std::string& keep) {
  const std::string folder = SavesFolder();
  const std::string own = SlotName(slot);
  for (const std::string& name : io::FolderEntries(folder)) {
    if (name == keep) continue;
    // The dot after ".ini" matters: "slot01.ini.x" goes, but the key file "slot01.ini" itself
    // stays.
    if (OwnThumbnail(slot, name) || StartsWith(name, own + ".ini.")) io::RemoveFile(folder + "/" + name);
  }
}

} // namespace

std::string SavesFolder() { return io::UserDataFolder(Module1::kAppName) + "/saves"; }

std::string SlotName(int slot) {
  // The values -1 and 0 must be caught before the numeric format, which would turn them into
  // "slot-1" and "slot00".
  if (slot == kAutoSlot) return "auto";
  if (slot == kQuickSlot) return "quick";
  char name[16];
  std::snprintf(name, sizeof name, "slot%02d", slot);
  return name;
}

std::string SlotFile(int slot) { return SavesFolder() + "/" + SlotName(slot) + ".ini"; }

io::SaveResult WriteSlot(int slot, SaveData data, const Thumbnail& thumbnail) {
  const std::string folder = SavesFolder();
  if (const io::SaveResult made = io::MakeFolders(folder); !made.ok) return made;
  // Whatever picture name the caller passed in is dropped; the key file names a picture only if
  // this call wrote one.
  data.thumbnail.clear();
  if (!thumbnail.pixels.empty()) {
    const std::string name = UniqueThumbnailName(slot);
    const std::string why =
        media::WritePngFile(folder + "/" + name, thumbnail.pixels.data(), thumbnail.width, thumbnail.height);
    if (why.empty()) data.thumbnail = name;
    else diag::Report(folder + "/" + name, "the save's picture cannot be written; saved without it", why);
  }
  const io::SaveResult result = io::WriteFileAtomically(SlotFile(slot), Serialize(data));
  if (!result.ok) {
    if (!data.thumbnail.empty()) io::RemoveFile(folder + "/" + data.thumbnail);
    diag::Report(result.file, "the save cannot be written", result.reason);
    return result;
  }
  // This waits until the new key file is in place, because until then the old one still needs its
  // picture. Without a new picture the name to keep is empty, so the slot's older pictures go too.
  RemoveLeftovers(slot, data.thumbnail);
  return result;
}

SlotInfo ReadSlot(int slot, int reached) {
  SlotInfo info;
  const io::FileBytes file = io::ReadFile(SlotFile(slot), kLargestSaveFile);
  if (!file.ok) {
    if (file.failure == io::ReadFailure::Missing) return info;
    info.state = SlotInfo::State::kUnusable;
    info.reason = u"読めません（" + io::Utf8ToUtf16(file.reason) + u"）";
    return info;
  }
  Parsed parsed = Parse(file.bytes);
  if (!parsed.data) {
    info.state = SlotInfo::State::kUnusable;
    info.reason = parsed.reason;
    return info;
  }
  info.data = std::move(*parsed.data);
  // A foreign name costs the slot just its picture; the save itself can still be usable.
  if (OwnThumbnail(slot, info.data.thumbnail)) info.thumbnail = SavesFolder() + "/" + info.data.thumbnail;
  if (info.data.chapter > reached) {
    info.state = SlotInfo::State::kUnusable;
    info.reason = u"まだ進んでいない章のセーブです";
    return info;
  }
  info.state = SlotInfo::State::kUsable;
  return info;
}

bool HasAutoSave(int reached) { return ReadSlot(kAutoSlot, reached).usable(); }

} // namespace saves
