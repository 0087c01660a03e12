/*
 * Turns a save into key-file text and back, and identifies a chapter file by its size and SHA-256.
 * Serialize and Parse use the same group and key names, so a key renamed in one must be renamed in
 * the other. Parse checks the syntax, the format number, the presence of the fields and then their
 * values; it fills data only when all of these pass, and otherwise sets reason to a text for the
 * reader.
 */
#include "saves/save_data.h"

#include <glib.h>

#include <memory>

#include "platform/io/read_file.h"
#include "platform/io/utf.h"

namespace saves {
namespace {

constexpr const char* kGroup = "save";
constexpr std::size_t kLargestChapter = 16u << 20;

struct KeyFileFree {
  void operator()(GKeyFile* k) const { g_key_file_free(k); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileFree>;

// Takes ownership of a GLib string: copies it, then frees it. Null becomes an empty string, so
// callers need no check of their own.
std::string Take(gchar* s) {
  std::string out = s ? s : "";
  g_free(s);
  return out;
}

} // namespace

// why may be null, and is written only when the file cannot be read.
std::optional<ChapterIdentity> IdentityOf(const std::string& path, std::string* why) {
  const io::FileBytes file = io::ReadFile(path, kLargestChapter);
  if (!file.ok) {
    if (why) *why = file.reason;
    return std::nullopt;
  }
  ChapterIdentity id;
  id.size = file.bytes.size();
  // The checksum comes as 64 hexadecimal digits, the length Parse insists on.
  id.sha256 = Take(g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(file.bytes.data()),
                                               file.bytes.size()));
  return id;
}

// Chapters 0 and 5 have names of their own; the others are numbered, so 3 gives "第3章".
std::u16string ChapterName(int chapter) {
  if (chapter == 0) return u"プロローグ";
  if (chapter == 5) return u"エピローグ";
  return u"第" + io::Utf8ToUtf16(std::to_string(chapter)) + u"章";
}

std::string NowText() {
  GDateTime* now = g_date_time_new_now_local();
  std::string text = Take(g_date_time_format(now, "%Y/%m/%d %H:%M"));
  g_date_time_unref(now);
  return text;
}

std::string Serialize(const SaveData& d) {
  KeyFile k(g_key_file_new());
  GKeyFile* f = k.get();
  g_key_file_set_integer(f, kGroup, "Format", kFormatVersion);
  g_key_file_set_integer(f, kGroup, "Chapter", d.chapter);
  g_key_file_set_integer(f, kGroup, "Line", d.line);
  g_key_file_set_string(f, kGroup, "Name1", io::Utf16ToUtf8(d.name1).c_str());
  g_key_file_set_string(f, kGroup, "Name2", io::Utf16ToUtf8(d.name2).c_str());
  g_key_file_set_integer(f, kGroup, "Replay", d.replay ? 1 : 0);
  // Written unsigned in 64 bits; Parse takes it back as text and converts it itself.
  g_key_file_set_uint64(f, kGroup, "Chapter_size", d.chapter_file.size);
  g_key_file_set_string(f, kGroup, "Chapter_sha256", d.chapter_file.sha256.c_str());
  g_key_file_set_string(f, kGroup, "First_line", io::Utf16ToUtf8(d.first_line).c_str());
  g_key_file_set_string(f, kGroup, "Chapter_name", io::Utf16ToUtf8(d.chapter_name).c_str());
  g_key_file_set_string(f, kGroup, "Saved_at", d.saved_at.c_str());
  g_key_file_set_string(f, kGroup, "Thumbnail", d.thumbnail.c_str());
  return Take(g_key_file_to_data(f, nullptr, nullptr));
}

Parsed Parse(std::string_view bytes) {
  Parsed out;
  if (bytes.empty()) {
    out.reason = u"ファイルが空です";
    return out;
  }
  KeyFile k(g_key_file_new());
  GKeyFile* f = k.get();
  GError* error = nullptr;
  if (!g_key_file_load_from_data(f, bytes.data(), bytes.size(), G_KEY_FILE_NONE, &error)) {
    out.reason = u"ファイルが壊れています（" + io::Utf8ToUtf16(error ? error->message : "") + u"）";
    if (error) g_error_free(error);
    return out;
  }
  // Shared by both readers below and not cleared between them, so one test after a run of reads
  // covers them all. A value that is present but not an integer sets it too.
  bool missing = false;
  auto integer = [&](const char* key) {
    GError* e = nullptr;
    const gint64 v = g_key_file_get_int64(f, kGroup, key, &e);
    if (e) {
      missing = true;
      g_error_free(e);
    }
    return v;
  };
  auto text = [&](const char* key) {
    GError* e = nullptr;
    gchar* v = g_key_file_get_string(f, kGroup, key, &e);
    if (e) {
      missing = true;
      g_error_free(e);
    }
    return Take(v);
  };
  // Read and tested before the other fields: a save in another format may lack some of them, and
  // is to be told as a format this program cannot read, not as a damaged file.
  const gint64 format = integer("Format");
  if (missing) {
    out.reason = u"ファイルが壊れています（形式の番号がありません）";
    return out;
  }
  if (format != kFormatVersion) {
    out.reason = u"この版では読めない形式です（形式 " + io::Utf8ToUtf16(std::to_string(format)) + u"）";
    return out;
  }
  SaveData d;
  const gint64 chapter = integer("Chapter"), line = integer("Line"), replay = integer("Replay");
  d.name1 = io::Utf8ToUtf16(text("Name1"));
  d.name2 = io::Utf8ToUtf16(text("Name2"));
  const std::string size = text("Chapter_size");
  d.chapter_file.sha256 = text("Chapter_sha256");
  d.first_line = io::Utf8ToUtf16(text("First_line"));
  d.chapter_name = io::Utf8ToUtf16(text("Chapter_name"));
  d.saved_at = text("Saved_at");
  if (missing) {
    out.reason = u"ファイルが壊れています（項目が足りません）";
    return out;
  }
  // Optional: a save whose picture went missing is still a save.
  GError* e = nullptr;
  // An absent picture leaves an empty string, and the error is freed without setting missing.
  d.thumbnail = Take(g_key_file_get_string(f, kGroup, "Thumbnail", &e));
  if (e) g_error_free(e);
  guint64 file_size = 0;
  // The whole text must be a decimal number: "12x" or an empty value makes size_ok false.
  const bool size_ok = g_ascii_string_to_unsigned(size.c_str(), 10, 0, G_MAXUINT64, &file_size, nullptr);
  // The values are tested while still 64 bits wide. Narrowed to int first, a chapter of 4294967297
  // could turn into 1 and pass.
  if (chapter < 0 || chapter > 5 || line < 1 || line > (1 << 30) || (replay != 0 && replay != 1) || !size_ok ||
      d.chapter_file.sha256.size() != 64) {
    out.reason = u"ファイルが壊れています（値が範囲の外です）";
    return out;
  }
  d.chapter = int(chapter);
  d.line = int(line);
  d.replay = replay == 1;
  d.chapter_file.size = file_size;
  out.data = std::move(d);
  return out;
}

} // namespace saves
