/*
 * Keeps the line numbers already shown, a set for each chapter, in memory and in a key file.
 * SetChapter comes first: it loads the file once and picks the chapter that Seen and Mark work on.
 * Before it, Seen answers false and Mark does nothing. Changes set dirty_, and Flush writes the
 * file only then.
 */
#include "saves/read_lines.h"

#include <glib.h>

#include <cstdio>
#include <memory>

#include "platform/io/read_file.h"
#include "platform/io/user_data.h"
#include "state/module1.h"

namespace saves {
namespace {

constexpr std::size_t kLargestFile = 4u << 20;
constexpr int kLargestLine = 1 << 24;

struct KeyFileFree {
  void operator()(GKeyFile* k) const { g_key_file_free(k); }
};

std::string Group(int chapter) {
  char name[16];
  std::snprintf(name, sizeof name, "s%02d", chapter);
  return name;
}

// "4,10-12" gives 4, 10, 11 and 12. A field that is no number or is out of range is left out and
// the others still count; null gives an empty set.
std::set<int> ParseRanges(const char* text) {
  std::set<int> lines;
  if (!text) return lines;
  gchar** parts = g_strsplit(text, ",", -1);
  for (gchar** p = parts; *p; ++p) {
    int a = 0, b = 0;
    if (std::sscanf(*p, "%d-%d", &a, &b) == 2) {
    } else if (std::sscanf(*p, "%d", &a) == 1) {
      // A single number is a range of one: "7" becomes 7 to 7.
      b = a;
    } else {
      continue;
    }
    // The limits keep a damaged field such as "1-16000000" from filling the set. The subtraction
    // comes last, when a is known to be at least 1 and b no less than a, so it cannot overflow.
    if (a < 1 || b < a || b > kLargestLine || b - a > 100000) continue;
    for (int n = a; n <= b; ++n) lines.insert(n);
  }
  g_strfreev(parts);
  return lines;
}

// The set is sorted, so one pass joins neighbours: 3, 4, 5 and 9 give "3-5,9".
std::string Ranges(const std::set<int>& lines) {
  std::string out;
  for (auto it = lines.begin(); it != lines.end();) {
    const int first = *it;
    int last = first;
    while (++it != lines.end() && *it == last + 1) ++last;
    if (!out.empty()) out += ",";
    out += std::to_string(first);
    if (last != first) out += "-" + std::to_string(last);
  }
  return out;
}

} // namespace

std::string ReadLines::FilePath() { return io::UserDataFolder(Module1::kAppName) + "/read.ini"; }

void ReadLines::Load() {
  // Set before reading, so a file that is absent or damaged is not tried again at each SetChapter.
  loaded_ = true;
  const io::FileBytes file = io::ReadFile(FilePath(), kLargestFile);
  if (!file.ok) return;
  std::unique_ptr<GKeyFile, KeyFileFree> keys(g_key_file_new());
  if (!g_key_file_load_from_data(keys.get(), file.bytes.data(), file.bytes.size(), G_KEY_FILE_NONE, nullptr)) return;
  for (int chapter = 0; chapter <= 5; ++chapter) {
    const std::string group = Group(chapter);
    gchar* sha = g_key_file_get_string(keys.get(), group.c_str(), "Sha256", nullptr);
    gchar* lines = g_key_file_get_string(keys.get(), group.c_str(), "Lines", nullptr);
    // Lines without a hash cannot be tied to a chapter file, so such a group is dropped.
    if (sha) chapters_[chapter] = Chapter{sha, ParseRanges(lines)};
    g_free(sha);
    g_free(lines);
  }
}

void ReadLines::SetChapter(int chapter, const std::string& sha256) {
  if (!loaded_) Load();
  chapter_ = chapter;
  // A chapter not yet known gets an empty entry here, whose empty hash then differs from the one
  // given.
  Chapter& c = chapters_[chapter];
  if (c.sha256 != sha256) {
    c = Chapter{sha256, {}};
    dirty_ = true;
  }
}

bool ReadLines::Seen(int line) {
  const auto it = chapters_.find(chapter_);
  return it != chapters_.end() && it->second.lines.count(line) > 0;
}

void ReadLines::Mark(int line) {
  if (chapter_ < 0) return;
  dirty_ |= chapters_[chapter_].lines.insert(line).second;
}

io::SaveResult ReadLines::Flush() {
  if (!dirty_) return io::SaveResult{};
  std::unique_ptr<GKeyFile, KeyFileFree> keys(g_key_file_new());
  // The file is replaced as a whole, so every chapter is written, not just the current one.
  for (const auto& [chapter, c] : chapters_) {
    const std::string group = Group(chapter);
    g_key_file_set_string(keys.get(), group.c_str(), "Sha256", c.sha256.c_str());
    g_key_file_set_string(keys.get(), group.c_str(), "Lines", Ranges(c.lines).c_str());
  }
  gchar* data = g_key_file_to_data(keys.get(), nullptr, nullptr);
  const io::SaveResult r = io::WriteFileAtomically(FilePath(), data ? data : "");
  g_free(data);
  // After a failed write dirty_ stays set and the next Flush tries again.
  if (r.ok) dirty_ = false;
  return r;
}

} // namespace saves
