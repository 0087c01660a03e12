/*
 * Finds an installed open_jtalk and speaks by running it once per message: the text goes into a
 * file in a private folder, the child process writes a WAV there, and its bytes are handed to the
 * sound service. Connect must succeed before Say, since it makes that folder. Say blocks its
 * thread while Abort may come from another, so the child's pid is shared under child_lock_. The
 * chooser at the end tries this engine at Connect, takes the fallback if it cannot be set up, and
 * forwards calls to whichever it holds.
 */
#include "platform/backend/open_jtalk_speech.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/io/limits.h"
#include "platform/io/read_file.h"

extern char** environ;

namespace backend {
namespace {

namespace fs = std::filesystem;

bool IsProgram(const std::string& path) {
  // Folders usually pass access() with X_OK too, so the regular file test is what rejects a folder
  // named open_jtalk.
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string FindProgram(const std::string& search_path) {
  std::size_t from = 0;
  while (from <= search_path.size()) {
    // Without another colon, find gives npos and min turns it into the end of the string. For
    // "/usr/bin:/bin" the first round takes 0 to 8, the second 9 to 13, and from becomes 14, past
    // the size, which ends the loop.
    const std::size_t colon = std::min(search_path.find(':', from), search_path.size());
    const std::string dir = search_path.substr(from, colon - from);
    // An empty entry is the current folder, which is no place to run a program from.
    if (!dir.empty() && dir[0] == '/' && IsProgram(dir + "/open_jtalk")) return dir + "/open_jtalk";
    from = colon + 1;
  }
  return {};
}

std::string FindVoice(const std::string& voices) {
  std::vector<std::string> found;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(voices, ec), end; !ec && it != end; it.increment(ec)) {
    // Limits the walk: entries as deep as voices/a/b/c are looked at, but folders at that depth
    // are not entered.
    if (it.depth() > 1) it.disable_recursion_pending();
    if (it->path().extension() == ".htsvoice" && it->is_regular_file(ec)) found.push_back(it->path().string());
  }
  // Directory order is unspecified, so sorting the full paths makes the choice the same on every
  // run.
  std::sort(found.begin(), found.end());
  return found.empty() ? std::string() : found.front();
}

} // namespace

std::optional<OpenJTalkInstall> FindOpenJTalk(const OpenJTalkPlaces& places, std::string* why) {
  const char* env_path = getenv("PATH");
  OpenJTalkInstall install;
  install.program = FindProgram(!places.search_path.empty() ? places.search_path : env_path ? env_path : "");
  // Tested before the dictionary and voice, so a machine with none of them gets this message.
  // OpenJTalkOrElse::Connect matches its opening words to stay quiet in that case; change both
  // together.
  if (install.program.empty()) {
    *why = "open_jtalk is not installed (Debian's open-jtalk)";
    return std::nullopt;
  }
  std::error_code ec;
  if (!fs::is_regular_file(places.dictionary + "/sys.dic", ec)) {
    *why = "no dictionary in " + places.dictionary + " (Debian's open-jtalk-mecab-naist-jdic)";
    return std::nullopt;
  }
  install.dictionary = places.dictionary;
  install.voice = FindVoice(places.voices);
  if (install.voice.empty()) {
    *why = "no voice in " + places.voices + " (Debian's hts-voice-nitech-jp-atr503-m001, in contrib)";
    return std::nullopt;
  }
  return install;
}

OpenJTalkEngine::OpenJTalkEngine(OpenJTalkInstall install, media::SoundService& sound)
    : install_(std::move(install)), sound_(sound) {}

OpenJTalkEngine::~OpenJTalkEngine() {
  std::error_code ec;
  if (!folder_.empty()) fs::remove_all(folder_, ec);
}

bool OpenJTalkEngine::Connect(std::string* why, std::string* /*remark*/) {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  std::string pattern = std::string(runtime && runtime[0] == '/' ? runtime : "/tmp") + "/lumina_speech_XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs the string's own buffer. folder_ is
  // set only on success, which keeps the destructor from removing anything this engine did not
  // make.
  if (!mkdtemp(pattern.data())) {
    *why = "no working folder for open_jtalk in " + pattern;
    return false;
  }
  folder_ = pattern;
  return true;
}

std::string OpenJTalkEngine::OneLine(const std::string& utf8) {
  std::string line;
  for (char c : utf8) {
    if (c == '\n') {
      if (!line.empty()) line += "、";
    } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
      line += c;
    }
  }
  return line;
}

bool OpenJTalkEngine::Synthesise(const std::function<bool()>& cancelled, bool* cancelled_out, std::string* why) {
  const std::string text = folder_ + "/text.txt", wav = folder_ + "/speech.wav";
  const std::vector<std::string> args = {
      install_.program, "-x", install_.dictionary, "-m", install_.voice, "-ow", wav, text};
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must stay alive and unchanged until the
  // spawn.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // Nothing to read, nothing to say on our terminal; the signals as a
  // program started afresh has them (the speech worker blocks SIGPIPE).
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, pipe;
  sigemptyset(&none);
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &pipe);
  // The mask and default signals set above take effect only with these flags.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  int failed;
  {
    const std::lock_guard<std::mutex> l(child_lock_);
    // Checking the flag and storing the pid under one lock leaves Abort no gap: it either comes
    // first and nothing starts, or finds child_ to kill. posix_spawn returns its error number, so
    // failed can go straight to strerror.
    failed = aborted_ ? ECANCELED : posix_spawn(&pid, argv[0], &files, &attr, argv.data(), environ);
    if (!failed) child_ = pid;
  }
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attr);
  if (failed) {
    *why = install_.program + " could not be run: " + std::strerror(failed);
    return false;
  }

  // Looked at every few milliseconds: the reader moving on kills it.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point give_up = Clock::now() + std::chrono::milliseconds(kSynthesisMs);
  bool killed = false, out_of_time = false;
  for (;;) {
    siginfo_t info{};
    // Seen ended but not reaped yet: the pid stays ours until child_ is cleared.
    if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) break;
    // out_of_time is assigned only when neither cancelled() nor aborted_ held, so it is true only
    // if the deadline itself caused the kill. After the kill the loop goes on until waitid sees
    // the child ended.
    if (!killed && (cancelled() || aborted_ || (out_of_time = Clock::now() >= give_up))) {
      kill(pid, SIGKILL);
      killed = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  int status = 0;
  {
    // The child has already ended, so waitpid returns at once and the lock is held briefly.
    // Clearing child_ and reaping under it means Abort sees either a pid not yet reaped or -1.
    const std::lock_guard<std::mutex> l(child_lock_);
    child_ = -1;
    waitpid(pid, &status, 0);
  }
  if (killed && !out_of_time && !aborted_) {
    *cancelled_out = true;
    return true;
  }
  if (killed) {
    *why =
        install_.program + (out_of_time ? " took longer than " + std::to_string(kSynthesisMs) + " ms" : " was stopped");
    return false;
  }
  // A child killed by Abort before the loop noticed aborted_ also lands here: it ended by a
  // signal, so WIFEXITED is false.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *why = install_.program + " failed (status " + std::to_string(status) + ")";
    return false;
  }
  return true;
}

bool OpenJTalkEngine::Say(const std::string& utf8, const std::function<bool()>& cancelled, int* heard_ms,
                          std::string* why) {
  *heard_ms = 0;
  const std::string line = OneLine(utf8);
  if (line.empty()) return true;
  const std::string text = folder_ + "/text.txt", wav = folder_ + "/speech.wav";
  {
    std::ofstream out(text, std::ios::binary | std::ios::trunc);
    out << line << '\n';
    if (!out.flush()) {
      *why = "the text for open_jtalk could not be written to " + text;
      return false;
    }
  }
  std::error_code ec;
  // The same file name serves every message. Without this, a run that exits with 0 but writes
  // nothing would play the previous message again.
  fs::remove(wav, ec);
  bool was_cancelled = false;
  if (!Synthesise(cancelled, &was_cancelled, why)) return false;
  // Cancelled counts as success, with *heard_ms left at 0 and nothing played.
  if (was_cancelled) return true;
  io::FileBytes sound = io::ReadFile(wav, io::limits::kSoundFileBytes);
  const int ms = sound.ok ? media::WavDurationMsOf(sound.bytes) : 0;
  if (ms <= 0) {
    *why = install_.program + " wrote no sound" + (sound.ok ? "" : ": " + sound.reason);
    return false;
  }
  *heard_ms = ms;
  sound_.PlaySpeech(std::move(sound.bytes));
  return true;
}

bool OpenJTalkEngine::Silence(std::string* /*why*/) {
  sound_.StopSpeech();
  return true;
}

void OpenJTalkEngine::Abort() {
  const std::lock_guard<std::mutex> l(child_lock_);
  // Never reset, so every later Synthesise on this engine fails with ECANCELED.
  aborted_ = true;
  if (child_ > 0) kill(child_, SIGKILL);
}

OpenJTalkOrElse::OpenJTalkOrElse(media::SoundService& sound, Maker fallback, OpenJTalkPlaces places)
    : sound_(sound), fallback_(std::move(fallback)), places_(std::move(places)) {}

bool OpenJTalkOrElse::Connect(std::string* why, std::string* remark) {
  std::string missing;
  if (std::optional<OpenJTalkInstall> install = FindOpenJTalk(places_, &missing)) {
    auto jtalk = std::make_unique<OpenJTalkEngine>(std::move(*install), sound_);
    // A failure here puts its reason in missing, so the remark below covers it as well as an
    // incomplete installation.
    if (jtalk->Connect(&missing, remark)) {
      const std::lock_guard<std::mutex> l(lock_);
      chosen_ = std::move(jtalk);
      chosen_name_ = "open_jtalk";
      return true;
    }
  }
  // Said only to a reader who installed part of it: the rest of the way.
  if (missing.rfind("open_jtalk is not installed", 0) != 0)
    *remark = "Open JTalk cannot speak: " + missing + "; speech-dispatcher speaks instead";
  {
    const std::lock_guard<std::mutex> l(lock_);
    chosen_ = fallback_();
    chosen_name_ = "fallback";
  }
  // Called without lock_, so that Abort can reach the fallback while its Connect is still running.
  return chosen_->Connect(why, remark);
}

void OpenJTalkOrElse::Abort() {
  const std::lock_guard<std::mutex> l(lock_);
  if (chosen_) chosen_->Abort();
}

int OpenJTalkOrElse::answer_ms() const {
  const std::lock_guard<std::mutex> l(lock_);
  return chosen_ ? chosen_->answer_ms() : 1000;
}

} // namespace backend
