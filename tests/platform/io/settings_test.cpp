#include "platform/io/settings.h"

#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <random>
#include <sstream>
#include <thread>

#include "platform/io/utf.h"
#include "tests/support/lock_holder.h"

namespace io {
namespace {

namespace fs = std::filesystem;

constexpr const char* kApp = "lm_nocturne";

// A file that cannot be opened reads as empty, so equality with non-empty bytes also shows that
// the file exists.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class SettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The test's own name is part of the path, so tests running at the same time in separate
    // processes do not share files.
    folder_ =
        (fs::path(LN_TEST_BINARY_DIR) / "settings" / ::testing::UnitTest::GetInstance()->current_test_info()->name())
            .string();
    // TearDown leaves the folder for inspection. Leftovers of an earlier run must go first, or old
    // .corrupt files, for one, would shift the numbers that the corrupt-file test expects.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    SetSettingsFolder(folder_);
    // Asked for after SetSettingsFolder, because the path depends on the folder in force at the
    // time of the call.
    file_ = SettingsFilePath(kApp);
  }
  void TearDown() override { SetSettingsFolder(""); }

  // The file as a plain key-file reader sees it; nullopt when it does not parse.
  std::optional<std::string> PlainRead(const char* group, const char* key) {
    g_autoptr(GKeyFile) keys = g_key_file_new();
    if (!g_key_file_load_from_file(keys, file_.c_str(), G_KEY_FILE_NONE, nullptr)) return std::nullopt;
    g_autofree gchar* value = g_key_file_get_string(keys, group, key, nullptr);
    // A file that parses but gives no string for the key yields <missing>, so a failed comparison
    // tells that apart from a file that does not parse.
    return value ? std::optional<std::string>(value) : std::optional<std::string>("<missing>");
  }

  // Files beside the settings file other than its lock and the files moved
  // aside: a temporary file left behind.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(file_).parent_path())) {
      const std::string name = e.path().filename().string();
      if (name != "settings.ini" && name != "settings.ini.lock" && name.find(".corrupt") == std::string::npos)
        names.push_back(name);
    }
    return names;
  }

  std::string folder_, file_;
};

// The values are picked to collide with the key-file format: blanks at the start, which a reader
// strips, line breaks, which would end the entry, backslashes, which begin an escape, and lone
// surrogates, which UTF-8 cannot hold. Utf16ToUtf8 alone would turn such surrogates into U+FFFD,
// so the store has to write them some other way to get them back.
TEST_F(SettingsTest, AwkwardStringsRoundTripExactly) {
  const std::u16string values[] = {
      u"",
      u" セラン",
      u"ミロウ  ",
      u"  both  ",
      u"\t tab and blank \t",
      u"a=b=c",
      u"#not a comment",
      u";nor this",
      u"[setting]",
      u"]",
      u"back\\slash\\",
      u"\\s\\n literal escapes",
      u"\"quoted\" 'single'",
      u"line1\nline2\r\nline3\r",
      u"\n",
      u" ",
      u"\u3000全角\u3000",
      u"emoji \U0001F600 and \u00e9",
      u"nul\0inside",
      u"\x01\x1f\x7f controls",
      u"lone \xD800 surrogate \xDC00",
      u"\\u0041 not an escape",
      u"\\",
  };
  // All values are saved before the first is read, so an early value must also survive the saves
  // that follow it.
  for (size_t i = 0; i < std::size(values); ++i) SaveSetting(kApp, "setting", "Key" + std::to_string(i), values[i]);
  for (size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(GetSetting(kApp, "setting", "Key" + std::to_string(i), u"default"), values[i]) << i;

  // What plain key-file escapes can say, a plain reader reads alike.
  EXPECT_EQ(PlainRead("setting", "Key1"), Utf16ToUtf8(values[1]));
  EXPECT_EQ(PlainRead("setting", "Key2"), Utf16ToUtf8(values[2]));
  // Key13 holds LF, CR LF and a final CR. They have to stand in the file as escapes, which
  // g_key_file_get_string turns back into the characters.
  EXPECT_EQ(PlainRead("setting", "Key13"), Utf16ToUtf8(values[13]));
}

TEST_F(SettingsTest, MissingFileSectionOrKeyGivesTheDefaultQuietly) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(GetSetting(kApp, "setting", "Chara_nm", u"セラン"), u"セラン");
  EXPECT_FALSE(fs::exists(fs::path(file_).parent_path())) << "reading creates nothing";
  SaveSetting(kApp, "setting", "Chapter_no", u"2");
  // Section, key and application are missed one at a time while a stored value exists. The last
  // read shows that the misses left that value alone.
  EXPECT_EQ(GetSetting(kApp, "other", "Chapter_no", u"0"), u"0");
  EXPECT_EQ(GetSetting(kApp, "setting", "Chapter", u"0"), u"0");
  EXPECT_EQ(GetSetting("another_app", "setting", "Chapter_no", u"0"), u"0");
  EXPECT_EQ(GetSetting(kApp, "setting", "Chapter_no", u"0"), u"2");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(SettingsTest, ValuesAreStoredAsPlainTextAndReplaced) {
  SaveSetting(kApp, "setting", "Message_timer", u"3");
  SaveSetting(kApp, "setting", "Chara_nm", u"セラン");
  SaveSetting(kApp, "setting", "Message_timer", u"10");
  const std::string text = ReadBytes(file_);
  EXPECT_NE(text.find("[setting]\n"), std::string::npos) << text;
  // The line breaks on both sides make this match a whole line, so neither Message_timer=100 nor a
  // quoted value would pass.
  EXPECT_NE(text.find("\nMessage_timer=10\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nChara_nm=セラン\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("=3"), std::string::npos) << "the old value is replaced";
  // Going back from 10 to 3 shows that a shorter value leaves nothing of the longer one behind.
  SaveSetting(kApp, "setting", "Message_timer", u"3");
  EXPECT_NE(ReadBytes(file_).find("\nMessage_timer=3\n"), std::string::npos);
}

TEST_F(SettingsTest, ACrEndingTheLastLineIsPartOfTheLineEnd) {
  // As an editor elsewhere may leave it: CR LF line ends, the last one cut.
  fs::create_directories(fs::path(file_).parent_path());
  // No LF follows the last CR, so a parser that drops a CR only in front of an LF would return 1
  // with a CR after it for Sound_use.
  std::ofstream(file_, std::ios::binary) << "[setting]\r\nChara_nm=セラン\r\nSound_use=1\r";
  EXPECT_EQ(GetSetting(kApp, "setting", "Sound_use", u"?"), u"1");
  EXPECT_EQ(GetSetting(kApp, "setting", "Chara_nm", u"?"), u"セラン");
  // Writing another key leaves them as they read.
  SaveSetting(kApp, "setting", "Message_timer", u"5");
  EXPECT_EQ(GetSetting(kApp, "setting", "Sound_use", u"?"), u"1");
  EXPECT_EQ(GetSetting(kApp, "setting", "Chara_nm", u"?"), u"セラン");
  // A CR that is part of a value we wrote survives.
  SaveSetting(kApp, "setting", "Chara_nm", u"ミロウ\r");
  EXPECT_EQ(GetSetting(kApp, "setting", "Chara_nm", u"?"), u"ミロウ\r");
}

// As editors elsewhere often save it: a UTF-8 byte order mark first. The
// file reads as without it and stays in place; after the mark, a file that
// does not parse is still moved aside.
TEST_F(SettingsTest, AByteOrderMarkIsSkipped) {
  fs::create_directories(fs::path(file_).parent_path());
  std::ofstream(file_, std::ios::binary) << "\xEF\xBB\xBF[setting]\r\nChapter_no=3\r\nChara_nm=リク\r\n";
  EXPECT_EQ(GetSetting(kApp, "setting", "Chapter_no", u"0"), u"3");
  SaveSetting(kApp, "setting", "Sound_use", u"0");
  EXPECT_EQ(GetSetting(kApp, "setting", "Chapter_no", u"0"), u"3");
  EXPECT_EQ(GetSetting(kApp, "setting", "Chara_nm", u""), u"リク");
  EXPECT_EQ(GetSetting(kApp, "setting", "Sound_use", u"1"), u"0");
  EXPECT_FALSE(fs::exists(file_ + ".corrupt"));

  std::ofstream(file_, std::ios::binary) << "\xEF\xBB\xBFno group here\n";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(GetSetting(kApp, "setting", "Chapter_no", u"0"), u"0");
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(fs::exists(file_ + ".corrupt"));
}

TEST_F(SettingsTest, ACorruptFileIsMovedAsideNeverOverwritten) {
  fs::create_directories(fs::path(file_).parent_path());
  // Text before the first group, a group header that is not closed, and a NUL inside a value. The
  // third needs its length of 9 spelled out, since a plain C string would end at the NUL.
  const std::string garbage[] = {"no group here\n", "[setting\nx=1\n", std::string("[s]\nk=\0v\n", 9)};
  for (size_t round = 0; round < std::size(garbage); ++round) {
    // From the second round on this overwrites the good file that the previous round saved, so the
    // store meets damage in a file it has already read well.
    std::ofstream(file_, std::ios::binary) << garbage[round];
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(GetSetting(kApp, "setting", "Chapter_no", u"0"), u"0");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(file_), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;

    // The names run .corrupt, .corrupt.1, .corrupt.2: a number is added once the plain name is
    // taken, so an earlier copy is not lost.
    const std::string aside = round == 0 ? file_ + ".corrupt" : file_ + ".corrupt." + std::to_string(round);
    EXPECT_EQ(ReadBytes(aside), garbage[round]) << aside;
    EXPECT_FALSE(fs::exists(file_));
    SaveSetting(kApp, "setting", "Chapter_no", u"4");
    EXPECT_EQ(GetSetting(kApp, "setting", "Chapter_no", u"0"), u"4") << "a fresh file";
  }
  EXPECT_EQ(ReadBytes(file_ + ".corrupt"), garbage[0]) << "the first one is kept";

  // A corrupt file met by a write is moved aside the same way.
  std::ofstream(file_, std::ios::binary) << "garbage";
  ::testing::internal::CaptureStderr();
  SaveSetting(kApp, "setting", "Sound_use", u"0");
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("moved"), std::string::npos);
  // The three rounds used up .corrupt, .corrupt.1 and .corrupt.2, so the fourth damaged file gets
  // 3.
  EXPECT_EQ(ReadBytes(file_ + ".corrupt.3"), "garbage");
  EXPECT_EQ(GetSetting(kApp, "setting", "Sound_use", u"1"), u"0");
}

TEST_F(SettingsTest, AStoreThatCannotBeWrittenIsReportedAndTheProgramGoesOn) {
  // A regular file cannot hold a subfolder for anyone, root included, so this failure does not
  // depend on the rights the tests run with.
  const std::string blocker = folder_ + "/blocked";
  std::ofstream(blocker) << "a file where the folder should be";
  SetSettingsFolder(blocker);
  ::testing::internal::CaptureStderr();
  SaveSetting(kApp, "setting", "Chapter_no", u"1");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("Chapter_no"), std::string::npos) << err;
  // The value that could not be saved must not linger in memory: a read gives the default, as the
  // disk holds nothing.
  EXPECT_EQ(GetSetting(kApp, "setting", "Chapter_no", u"0"), u"0");
  EXPECT_EQ(ReadBytes(blocker), "a file where the folder should be");
}

// Runs fn in a child process; its exit code, or 128 + the signal that ended it.
int InChild(const std::function<int()>& fn) {
  const pid_t pid = fork();
  // _exit skips exit handlers and the flushing of stdio buffers copied from the parent, so the
  // child neither prints pending output twice nor runs the parent's cleanup.
  if (pid == 0) _exit(fn());
  int status = 0;
  waitpid(pid, &status, 0);
  // Adding 128 keeps a signal apart from the small codes the callers return: SIGKILL, signal 9,
  // gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Whatever stands where the settings file should be, a read gives the
// default without waiting and a write fails, says why and changes nothing.
TEST_F(SettingsTest, AnythingButARegularFileIsNeitherWaitedOnNorReplaced) {
  fs::create_directories(fs::path(file_).parent_path());
  struct Case {
    const char* name;
    std::function<void()> make;
    int error;
  } cases[] = {
      {"a folder", [&] { fs::create_directory(file_); }, EISDIR},
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(file_.c_str(), 0600), 0); }, EIO},
      {"a device", [&] { fs::create_symlink("/dev/zero", file_); }, EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file_);
    GetSetting(kApp, "setting", "Chapter_no", u"0"); // missing: a problem after this is news
    c.make();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(GetSetting(kApp, "setting", "Chapter_no", u"0"), u"0");
    EXPECT_EQ(GetSetting(kApp, "setting", "Sound_use", u"1"), u"1"); // said once, not at every key
    const std::string read_err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(read_err.begin(), read_err.end(), '\n'), 1) << read_err;
    ::testing::internal::CaptureStderr();
    const SaveResult saved = SaveSetting(kApp, "setting", "Chapter_no", u"3");
    SaveSetting(kApp, "setting", "Sound_use", u"0"); // failing alike: not said again
    const std::string err = read_err + ::testing::internal::GetCapturedStderr();
    EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.error, c.error);
    EXPECT_EQ(saved.file, file_);
    EXPECT_NE(err.find(file_), std::string::npos) << err;
    EXPECT_FALSE(fs::is_regular_file(file_));
    EXPECT_TRUE(Leftovers().empty());
  }
}

// Whatever is left at a temporary name of an earlier version or a killed
// run (a folder, a FIFO, a link, a file), later writes go on working and
// never touch it: the temporary file is one of the write's own making.
TEST_F(SettingsTest, LeftoversAtATemporaryNameNeverBlockAWrite) {
  const std::string tmp = file_ + ".tmp";
  const std::string outside = folder_ + "/outside";
  struct Case {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"a folder", [&] { fs::create_directory(tmp); }},
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(tmp.c_str(), 0600), 0); }},
      {"a dangling link", [&] { fs::create_symlink(outside, tmp); }},
      {"a file", [&] { std::ofstream(tmp) << "half"; }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveSetting(kApp, "setting", "Chapter_no", u"1");
    fs::remove_all(tmp);
    c.make();
    const fs::file_type type = fs::symlink_status(tmp).type();
    const std::u16string value = u"v" + Utf8ToUtf16(std::to_string(++n));
    EXPECT_TRUE(SaveSetting(kApp, "setting", "Chara_nm", value).ok);
    EXPECT_TRUE(SaveSetting(kApp, "setting", "Chapter_no", u"2").ok);
    EXPECT_EQ(GetSetting(kApp, "setting", "Chara_nm", u""), value);
    EXPECT_EQ(fs::symlink_status(tmp).type(), type) << "the leftover stays as it was";
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_EQ(Leftovers(), std::vector<std::string>{"settings.ini.tmp"});
  }
}

// Another process holding the lock (a stopped program, a user's flock)
// costs a write at most the bound, in a few pauses on the program's clock;
// then it fails, saying so, and the file stays. Once the lock is free the
// next write goes through.
TEST_F(SettingsTest, ALockHeldElsewhereCostsAtMostTheBound) {
  SaveSetting(kApp, "setting", "Chapter_no", u"1");
  const std::string old = ReadBytes(file_);
  test_support::LockHolder held(file_ + ".lock");
  ASSERT_TRUE(held.held());
  std::vector<int> pauses;
  SetSettingsLockWait(kLockWaitMs, [&](int ms) { pauses.push_back(ms); });
  ::testing::internal::CaptureStderr();
  const SaveResult saved = SaveSetting(kApp, "setting", "Chapter_no", u"2");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(saved.error, EWOULDBLOCK);
  EXPECT_NE(err.find("settings.ini.lock"), std::string::npos) << err;
  EXPECT_EQ(std::accumulate(pauses.begin(), pauses.end(), 0), kLockWaitMs);
  EXPECT_GE(pauses.size(), 3u);
  EXPECT_LE(pauses.size(), 10u);
  EXPECT_EQ(ReadBytes(file_), old);
  // The writes that follow (the rest of one save) try once, not again the bound.
  pauses.clear();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(SaveSetting(kApp, "setting", "Sound_use", u"0").error, EWOULDBLOCK);
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(pauses.empty());
  held.Release();
  EXPECT_TRUE(SaveSetting(kApp, "setting", "Chapter_no", u"2").ok);
  SetSettingsLockWait(kLockWaitMs, {});
}

// A disk that is full, a folder that cannot be written and the file-size
// limit: the write fails with its reason, the old file stays as it was and
// the process lives on (SIGXFSZ would end it). Each runs in a child, which
// as root mounts a tiny tmpfs in a mount namespace of its own.
TEST_F(SettingsTest, FailedWritesLeaveTheOldFileAndTheProcessAlive) {
  SaveSetting(kApp, "setting", "Chapter_no", u"2");
  const std::string old = ReadBytes(file_);
  const std::u16string large(20000, u'x');
  struct Case {
    const char* name;
    int (*prepare)(const std::string& folder); // 0, or 77 to skip
    int error;
  } cases[] = {
      {"file-size limit",
       [](const std::string&) {
         const rlimit limit{64, 64};
         return setrlimit(RLIMIT_FSIZE, &limit) == 0 ? 0 : 77;
       },
       EFBIG},
      {"full disk",
       [](const std::string& folder) {
         if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0) return 77;
         if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
         const std::string bytes = ReadBytes(folder + "/settings.ini");
         if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=8k") != 0) return 77;
         std::ofstream(folder + "/settings.ini", std::ios::binary) << bytes;
         return 0;
       },
       ENOSPC},
      {"read-only folder",
       [](const std::string& folder) {
         if (geteuid() != 0) return chmod(folder.c_str(), 0500) == 0 ? 0 : 77;
         if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
         if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return 77;
         return mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0 ? 0 : 77;
       },
       EROFS},
  };
  const std::string folder = fs::path(file_).parent_path().string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int code = InChild([&] {
      if (const int skip = c.prepare(folder)) return skip;
      ::testing::internal::CaptureStderr();
      const SaveResult saved = SaveSetting(kApp, "setting", "Chara_nm", large);
      ::testing::internal::GetCapturedStderr();
      if (saved.ok) return 1;
      if (saved.error != c.error && !(c.error == EROFS && saved.error == EACCES)) return 2;
      if (ReadBytes(folder + "/settings.ini") != old) return 3;
      if (GetSetting(kApp, "setting", "Chapter_no", u"0") != u"2") return 4;
      return Leftovers().empty() ? 0 : 5;
    });
    chmod(folder.c_str(), 0700);
    if (code == 77) {
      std::printf("skipped: %s needs privileges this run does not have\n", c.name);
      continue;
    }
    EXPECT_EQ(code, 0) << "1 saved, 2 another error, 3 old file changed, 4 unreadable after, 5 temp left, 128+ signal";
  }
  EXPECT_EQ(ReadBytes(file_), old);
}

TEST_F(SettingsTest, NamesThatCannotBeStoredAreRefused) {
  // Besides empty names, these would lead elsewhere or read back differently: .. and a/b leave the
  // application's own folder, ] or a line break ends a section header early, = splits key from
  // value, a blank before a key is stripped, [0] looks like a locale suffix, and the byte 0xFF is
  // not UTF-8.
  const std::tuple<std::string, std::string, std::string> names[] = {
      {"", "setting", "k"},    {"..", "setting", "k"},    {"a/b", "setting", "k"},   {kApp, "", "k"},
      {kApp, "a]b", "k"},      {kApp, "a\nb", "k"},       {kApp, "setting", ""},     {kApp, "setting", "a=b"},
      {kApp, "setting", " k"}, {kApp, "setting", "k[0]"}, {kApp, "setting", "\xFF"},
  };
  for (const auto& [app, section, key] : names) {
    ::testing::internal::CaptureStderr();
    SaveSetting(app, section, key, u"v");
    EXPECT_EQ(GetSetting(app, section, key, u"d"), u"d");
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Two refused calls, two lines: refusals are reported again, unlike the repeated file problems
    // above.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << app << "/" << section << "/" << key;
  }
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(SettingsTest, TheXdgFolderIsReadAtEachCall) {
  SetSettingsFolder("");
  const char* old_xdg = std::getenv("XDG_CONFIG_HOME");
  // Copied at once, since a later setenv may invalidate the pointer that getenv returned.
  const std::string saved = old_xdg ? old_xdg : "";
  setenv("XDG_CONFIG_HOME", (folder_ + "/one").c_str(), 1);
  EXPECT_EQ(SettingsFilePath(kApp), folder_ + "/one/lm_nocturne/settings.ini");
  SaveSetting(kApp, "setting", "Chapter_no", u"3");
  setenv("XDG_CONFIG_HOME", (folder_ + "/two").c_str(), 1);
  // The second folder has no file, hence the default. A path remembered from the first call would
  // still give 3 here.
  EXPECT_EQ(GetSetting(kApp, "setting", "Chapter_no", u"0"), u"0");
  setenv("XDG_CONFIG_HOME", (folder_ + "/one").c_str(), 1);
  EXPECT_EQ(GetSetting(kApp, "setting", "Chapter_no", u"0"), u"3");
  // A relative XDG_CONFIG_HOME is passed over, and the path falls back to .config under HOME.
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  setenv("HOME", (folder_ + "/home").c_str(), 1);
  EXPECT_EQ(SettingsFilePath(kApp), folder_ + "/home/.config/lm_nocturne/settings.ini");
  if (old_xdg) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

// ---- between processes ---------------------------------------------------------------

TEST_F(SettingsTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
  // Values large enough that a write takes a while, so kills land inside it.
  const auto value = [](int generation) { return std::u16string(100000, u'a' + char16_t(generation % 26)); };
  SaveSetting(kApp, "setting", "Other", u"kept");
  const auto started = std::chrono::steady_clock::now();
  SaveSetting(kApp, "setting", "Big", value(0));
  // Kill within about two writes' time, however fast this build writes.
  const int write_us =
      int(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count());
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delay_us(0, 2 * write_us + 200);
  int letter = 0, changed = 0, torn_temporaries = 0;
  for (int round = 0; round < 100; ++round) {
    int done[2];
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(done[0]);
      for (int g = letter + 1;; ++g) {
        SaveSetting(kApp, "setting", "Big", value(g));
        (void)!write(done[1], "w", 1); // one byte a finished write
      }
    }
    close(done[1]);
    // Every other round waits for one finished write first, so the kills
    // also fall into later writes and the value is seen to change.
    char byte;
    if (round % 2 == 1) {
      ASSERT_EQ(read(done[0], &byte, 1), 1);
    }
    usleep(useconds_t(delay_us(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(done[0]);

    ::testing::internal::CaptureStderr();
    const std::u16string big = GetSetting(kApp, "setting", "Big", u"missing");
    ASSERT_EQ(::testing::internal::GetCapturedStderr(), "") << "round " << round;
    ASSERT_EQ(big.size(), 100000u) << "round " << round;
    ASSERT_EQ(big, std::u16string(100000, big[0])) << "a torn value in round " << round;
    ASSERT_EQ(GetSetting(kApp, "setting", "Other", u"lost"), u"kept");
    if (big[0] - u'a' != letter) ++changed;
    letter = big[0] - u'a';
    // A temporary file left shows the kill landed inside a write.
    torn_temporaries = int(Leftovers().size());
  }
  EXPECT_FALSE(fs::exists(file_ + ".corrupt"));
  EXPECT_GE(changed, 50) << "every other round waited for a finished write";
  std::printf("kills inside a write: %d of 100, rounds with a new value: %d\n", torn_temporaries, changed);
}

TEST_F(SettingsTest, ConcurrentWritersOfDifferentKeysLoseNothing) {
  constexpr int kKeys = 150;
  // As the program waits for the other's lock: in real pauses.
  SetSettingsLockWait(kLockWaitMs, [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      for (int i = 0; i < kKeys; ++i)
        SaveSetting(kApp, "setting", std::string(1, char('A' + c)) + std::to_string(i),
                    u"v" + Utf8ToUtf16(std::to_string(i)));
      _exit(0);
    }
  }
  SetSettingsLockWait(kLockWaitMs, {});
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < kKeys; ++i)
      EXPECT_EQ(GetSetting(kApp, "setting", std::string(1, char('A' + c)) + std::to_string(i), u"lost"),
                u"v" + Utf8ToUtf16(std::to_string(i)));
}

} // namespace
} // namespace io
