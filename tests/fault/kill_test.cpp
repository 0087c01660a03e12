// A child process plays the shipped story (a new game, every name typed,
// the settings dialog confirmed, prologue to ending) and is killed with
// SIGKILL at a seeded random moment, a hundred times: at a random point of
// its virtual time, or inside one of its settings writes (the temporary
// file half written, written but not renamed, renamed but the folder not
// synced). Afterwards the settings file must parse and hold exactly the
// values before or after the write in progress, and the next start must
// show the title menu's buttons that the surviving progress allows.
//
// The children find their moments through rename() and fsync(), which this
// program interposes: a first, unkilled child records every state the file
// goes through; each killed child counts the renames it completed.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/form0.h"
#include "dialogs/form2.h"
#include "dialogs/install.h"
#include "platform/backend/headless_backend.h"
#include "platform/forms/forms.h"
#include "platform/io/paths.h"
#include "platform/io/settings.h"
#include "player/form1.h"
#include "player/services.h"
#include "state/module1.h"
#include "tests/support/fresh_process.h"
#include "tests/support/ui_harness.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKills = 100;
constexpr unsigned kSeed = 20261222;

// ---- where a child dies ---------------------------------------------------------------

enum class Phase { HalfWritten, BeforeRename, AfterRename };

struct Plan {
  enum class Kind { None, Record, AtTime, InWrite } kind = Kind::None;
  backend::Millis at = 0; // AtTime: virtual time
  int write = 0;          // InWrite: the 1-based settings write
  Phase phase = Phase::HalfWritten;
  unsigned keep_bytes = 0; // HalfWritten: how much of the temporary file stays
  std::string journal;     // Record: every state after each rename; otherwise one byte per rename
};

Plan g_plan; // set in the child only
int g_writes = 0;

bool EndsWith(const std::string& s, const char* tail) {
  const std::size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

std::string PathOf(int fd) {
  char buf[4096];
  const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, std::size_t(n)) : std::string();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Append(const std::string& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += std::size_t(n);
  }
  close(fd);
}

[[noreturn]] void Die() {
  raise(SIGKILL);
  _exit(99); // not reached
}

} // namespace

// The store's temporary file: settings.ini. and six characters of mkstemp's.
static bool IsSettingsTemporary(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  constexpr std::string_view kStem = "settings.ini.";
  return name.size() == kStem.size() + 6 && name.starts_with(kStem);
}

// The store replaces its file by writing a temporary file, fsyncing it and
// renaming it over settings.ini.
extern "C" int fsync(int fd) {
  static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
  if (g_plan.kind == Plan::Kind::InWrite && IsSettingsTemporary(PathOf(fd))) {
    ++g_writes;
    if (g_writes == g_plan.write && g_plan.phase == Phase::HalfWritten) {
      struct stat st;
      if (fstat(fd, &st) == 0 && st.st_size > 0) (void)!ftruncate(fd, off_t(g_plan.keep_bytes % st.st_size));
      Die();
    }
  } else if (g_plan.kind != Plan::Kind::None && IsSettingsTemporary(PathOf(fd))) {
    ++g_writes;
  }
  return real(fd);
}

extern "C" int rename(const char* from, const char* to) {
  static auto real = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
  const bool ours = g_plan.kind != Plan::Kind::None && EndsWith(to, "/settings.ini");
  if (ours && g_plan.kind == Plan::Kind::InWrite && g_writes == g_plan.write && g_plan.phase == Phase::BeforeRename)
    Die();
  const int result = real(from, to);
  if (ours && result == 0) {
    if (g_plan.kind == Plan::Kind::Record) {
      const std::string state = ReadAll(to);
      Append(g_plan.journal, std::to_string(state.size()) + "\n" + state);
    } else {
      Append(g_plan.journal, "."); // one rename completed
    }
    if (g_plan.kind == Plan::Kind::InWrite && g_writes == g_plan.write && g_plan.phase == Phase::AfterRename) Die();
  }
  return result;
}

namespace {

// ---- the child: the program and a reader who answers everything -------------------------

// What a reader does whenever the program waits: start a new game, let
// automatic advance run at instant speed, name the heroes, confirm the
// settings dialog, close the player at the ending, then end.
class Reader {
public:
  Reader(backend::HeadlessBackend& b, app::Form0& menu, dialogs::Form2& settings)
      : b_(b), menu_(menu), settings_(settings) {}

  // deadline: that of the wait (backend::kForever when no timer is pending).
  void Act(backend::Millis deadline) {
    if (g_plan.kind == Plan::Kind::AtTime && b_.Now() >= g_plan.at) Die();
    if (b_.pending() > 0) return;
    // Nothing would ever happen again: a reader that cannot go on.
    if (deadline == backend::kForever && ++stalls_ > 1000) _exit(4);
    forms::Application& app = forms::Application::Current();
    auto* player = dynamic_cast<player::Form1*>(app.FindWindow("Form1"));
    if (forms::Window* names = app.FindWindow("Form3")) {
      b_.InjectText(names->native_id(), ++named_ % 2 ? "カイ" : "ユナ");
      b_.InjectKey(names->native_id(), forms::key::Return);
    } else if (settings_.is_shown()) {
      b_.InjectClick(settings_.native_id(), 8 + 140, 264 + 12); // its OK button
    } else if (player) {
      if (!tuned_) {
        // Before the start timer opens the prologue.
        Module1::message_speed = 3;
        Module1::message_type = 1;
        tuned_ = true;
      }
      if (player->pic_end.visible()) {
        b_.InjectClose(player->native_id());
        finished_ = true;
      } else if (deadline == backend::kForever && player->lbl_Next.visible()) {
        b_.InjectKey(player->native_id(), forms::key::Space); // manual advance, if it came to that
      }
    } else if (finished_) {
      b_.InjectQuit(); // as the desktop's quit would
    } else if (!started_) {
      b_.InjectClick(menu_.native_id(), 150, 125); // New
      started_ = true;
    }
  }
  bool finished() const { return finished_; }

private:
  backend::HeadlessBackend& b_;
  app::Form0& menu_;
  dialogs::Form2& settings_;
  int named_ = 0;
  bool tuned_ = false, started_ = false, finished_ = false;
  int stalls_ = 0;
};

// Runs in the child: plays, and exits 0 after the ending (if nothing killed it).
[[noreturn]] void PlayStory(const std::string& folder, const Plan& plan, const std::string& time_file) {
  g_plan = plan;
  io::SetAppFolder(LN_APP_DIR);
  io::SetSettingsFolder(folder);
  std::fclose(stderr); // the story's own reports are not this test's concern
  backend::HeadlessBackend b;
  {
    forms::Application app(b);
    dialogs::Form2 settings;
    const player::ServicesScope services(dialogs::PlayerServices(settings, &b.Sound()));
    app::Form0 menu;
    Reader reader(b, menu, settings);
    b.idle_hook = [&](backend::Millis deadline) { reader.Act(deadline); };
    app.Run(menu);
    b.idle_hook = nullptr;
    if (!reader.finished()) _exit(3);
  }
  if (!time_file.empty()) Append(time_file, std::to_string(b.Now()));
  _exit(0);
}

// Forks a child that plays under `plan`; returns its wait status.
int RunChild(const std::string& folder, const Plan& plan, const std::string& time_file = {}) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) PlayStory(folder, plan, time_file);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {}
  return status;
}

std::optional<std::string> FileIfAny(const std::string& path) {
  if (!fs::exists(path)) return std::nullopt;
  return ReadAll(path);
}

// The journal of the recording child: each state after each rename.
std::vector<std::string> ReadStates(const std::string& journal) {
  std::vector<std::string> states;
  std::istringstream in(ReadAll(journal));
  std::size_t n;
  while (in >> n) {
    in.get(); // the line end after the length
    std::string s(n, '\0');
    in.read(s.data(), std::streamsize(n));
    states.push_back(s);
  }
  return states;
}

// Chapter_no as the raw text holds it (0 when absent), read without the store.
int ChapterIn(const std::optional<std::string>& state) {
  if (!state) return 0;
  std::istringstream in(*state);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("Chapter_no=", 0) == 0) return std::atoi(line.c_str() + 11);
  return 0;
}

std::string Describe(const Plan& p) {
  if (p.kind == Plan::Kind::AtTime) return "killed at virtual " + std::to_string(p.at) + " ms";
  static const char* kPhase[] = {"half written", "before the rename", "after the rename"};
  return "killed in settings write " + std::to_string(p.write) + ", " + kPhase[int(p.phase)];
}

class KillTest : public ::testing::Test {
protected:
  void SetUp() override {
    test_support::ResetToFreshProcess();
    ASSERT_TRUE(fs::exists(LN_APP_DIR "/dat/s00")) << "the story is not built into " LN_APP_DIR;
    char pattern[] = "/tmp/fault_test_XXXXXX";
    root_ = mkdtemp(pattern);
  }
  void TearDown() override {
    test_support::ResetToFreshProcess();
    fs::remove_all(root_);
  }
  std::string root_;
};

TEST_F(KillTest, AKilledPlayLeavesTheOldOrTheNewSettingsAndTheRightButtons) {
  // The unkilled play: every state the settings file passes through.
  Plan record;
  record.kind = Plan::Kind::Record;
  record.journal = root_ + "/journal";
  const int status = RunChild(root_ + "/recorded", record, root_ + "/virtual_ms");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the unkilled play did not reach its end (status " << status << "; exit 4: it stalled, 3: it ended early)";
  std::vector<std::optional<std::string>> states{std::nullopt}; // before the first write: no file
  for (const std::string& s : ReadStates(record.journal)) states.emplace_back(s);
  const int writes = int(states.size()) - 1;
  const backend::Millis length = std::atoll(ReadAll(root_ + "/virtual_ms").c_str());
  ASSERT_GE(writes, 20) << "a whole game writes names, options and progress many times";
  ASSERT_EQ(ChapterIn(states.back()), 5);

  std::mt19937 random(kSeed);
  int load_shown = 0, profile_shown = 0, mid_write = 0;
  for (int run = 0; run < kKills; ++run) {
    Plan plan;
    if (random() % 10 < 6) {
      plan.kind = Plan::Kind::InWrite;
      plan.write = 1 + int(random() % unsigned(writes));
      plan.phase = Phase(random() % 3);
      plan.keep_bytes = random();
      ++mid_write;
    } else {
      plan.kind = Plan::Kind::AtTime;
      plan.at = backend::Millis(random() % std::uint64_t(length));
    }
    const std::string folder = root_ + "/run" + std::to_string(run);
    plan.journal = folder + ".renames";
    SCOPED_TRACE("run " + std::to_string(run) + ": " + Describe(plan));

    const int s = RunChild(folder, plan);
    ASSERT_TRUE(WIFSIGNALED(s) && WTERMSIG(s) == SIGKILL) << "the child was not killed (status " << s << ")";

    // Exactly the state before the write in progress, or the one after it.
    const std::size_t done = fs::exists(plan.journal) ? fs::file_size(plan.journal) : 0;
    ASSERT_LT(done, states.size());
    const std::string file = folder + "/" + std::string(Module1::kAppName) + "/settings.ini";
    const std::optional<std::string> left = FileIfAny(file);
    const bool before = left == states[done];
    const bool after = plan.kind == Plan::Kind::InWrite && done + 1 < states.size() && left == states[done + 1];
    EXPECT_TRUE(before || after) << "after " << done << " completed writes the file holds:\n"
                                 << left.value_or("(no file)");

    // It parses: the store reads it without moving it aside, and the next
    // start shows what the surviving progress allows.
    io::SetAppFolder(LN_APP_DIR);
    io::SetSettingsFolder(folder);
    const int chapter = ChapterIn(left);
    EXPECT_EQ(Module1::ReadChapterNo(), chapter);
    {
      test_support::UiHarness h;
      app::Form0& menu = h.Make<app::Form0>();
      h.Start(menu);
      EXPECT_EQ(menu.pic_load[0].visible(), chapter > 0);
      EXPECT_EQ(menu.pic_aboutnn[0].visible(), chapter == 5);
      EXPECT_TRUE(menu.pic_new[0].visible());
      load_shown += menu.pic_load[0].visible();
      profile_shown += menu.pic_aboutnn[0].visible();
      h.Stop();
    }
    EXPECT_FALSE(fs::exists(file + ".corrupt")) << "the store found the file broken";
    if (HasFailure()) return; // the first broken run says enough
    fs::remove_all(folder);
  }
  std::printf("%d settings writes in a whole game; %d kills inside a write, %d at other moments; Load shown "
              "after %d, the profile button after %d\n",
              writes, mid_write, kKills - mid_write, load_shown, profile_shown);
  // The seeded moments reach every kind of outcome.
  EXPECT_GT(mid_write, 0);
  EXPECT_GT(load_shown, 0);
  EXPECT_LT(load_shown, kKills);
  EXPECT_GT(profile_shown, 0);
}

} // namespace
