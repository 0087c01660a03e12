// The sound against a real PulseAudio (pulse_sound.sh starts the daemon with
// a null sink and runs this under xvfb-run): the sink's monitor, recorded
// with parec, hears the sound's first sample within 30 ms of the Play; the
// program's wait is not held while the device closes; and once it has, the
// program uses no CPU while it waits.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/diag/diagnostics.h"
#include "tests/support/process_threads.h"
#include "tests/support/wav_bytes.h"

extern char** environ;

namespace backend {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// parec on the null sink's monitor: every read with the time it came.
class Recording {
public:
  explicit Recording(const char* source) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string device = std::string("--device=") + source;
    const char* argv[] = {"parec",        device.c_str(),     "--raw", "--format=s16le", "--rate=44100",
                          "--channels=2", "--latency-msec=2", nullptr};
    if (posix_spawnp(&pid_, "parec", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    fd_ = fds[0];
    reader_ = std::thread([this] {
      char buffer[4096];
      for (;;) {
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got <= 0) return;
        const Clock::time_point at = Clock::now();
        const std::lock_guard<std::mutex> lock(mutex_);
        bytes_.append(buffer, std::size_t(got));
        reads_.push_back({at, bytes_.size()});
      }
    });
  }
  ~Recording() { End(); }
  void End() {
    if (pid_) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = 0;
    }
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  bool started() const { return pid_ != 0; }
  std::size_t size() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return bytes_.size();
  }
  // When the recording's first frame was played: no frame arrives before
  // it is played, so the earliest of (arrival less what came before it) is
  // the closest bound, late by the least delay any read had.
  Clock::time_point Start() {
    const std::lock_guard<std::mutex> lock(mutex_);
    Clock::time_point start = Clock::time_point::max();
    for (const Read& r : reads_)
      start = std::min(start, r.at - std::chrono::microseconds(long(r.bytes / 4 * 1e6 / 44100)));
    return start;
  }
  std::vector<std::int16_t> Samples() {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::int16_t> out(bytes_.size() / 2);
    std::memcpy(out.data(), bytes_.data(), out.size() * 2);
    return out;
  }

private:
  struct Read {
    Clock::time_point at;
    std::size_t bytes;
  };
  pid_t pid_ = 0;
  int fd_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::string bytes_;
  std::vector<Read> reads_;
};

double CpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

TEST(PulseSound, TheFirstSampleIsHeardAtOnceAndTheCloseHoldsNothing) {
  std::vector<std::string> lines;
  diag::SetSink([&](const std::string& line) { lines.push_back(line); });
  std::unique_ptr<SdlBackend> sdl = SdlBackend::Open(1);
  ASSERT_TRUE(sdl);
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11") << "a driver whose wait sleeps";
  // SDL's wait sleeps in the display's socket only while a window shows.
  WindowSpec spec;
  spec.client_width = spec.client_height = 16;
  const WindowId window = sdl->CreateWindow(spec);
  ASSERT_NE(window, 0u);
  sdl->ShowWindow(window, true);
  auto& sound = static_cast<SdlSound&>(sdl->Sound());

  // 300 ms at full scale from its very first frame: a square wave.
  constexpr int kFrames = 13230;
  std::string pcm;
  for (int f = 0; f < kFrames; ++f) {
    const unsigned v = (f / 50) % 2 ? 0xA000u : 0x6000u; // -24576, +24576
    pcm += test_support::WavLe16(v) + test_support::WavLe16(v);
  }
  std::string wav = test_support::Wav(44100, 2, 16, unsigned(pcm.size()));
  wav.replace(wav.size() - pcm.size(), pcm.size(), pcm);
  const fs::path file = fs::temp_directory_path() / ("pulse_sound_" + std::to_string(getpid()) + ".wav");
  std::ofstream(file, std::ios::binary) << wav;

  Recording monitor("lumina.monitor");
  ASSERT_TRUE(monitor.started());
  for (int i = 0; i < 1000 && monitor.size() < 44100 * 4 / 2; ++i) // half a second recorded
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_GT(monitor.size(), 0u) << "parec records nothing";

  const Clock::time_point play = Clock::now();
  sound.Play(file.string(), media::SND_ASYNC);
  const double play_ms = Ms(Clock::now() - play);
  // The program's wait until the device is due to close, then a deadline
  // just after it: the close must not make the wait late.
  const Millis due = sound.CloseDue();
  while (sdl->Now() < due) sdl->WaitEvent(due);
  const Millis deadline = sdl->Now() + 5;
  const Clock::time_point closing = Clock::now();
  while (sdl->Now() < deadline) sdl->WaitEvent(deadline);
  const double late_ms = double(sdl->Now() - deadline);
  ASSERT_TRUE(sound.WaitForDevice(10000));
  const double close_ms = Ms(Clock::now() - closing);
  EXPECT_FALSE(sound.device_open());
  std::this_thread::sleep_for(std::chrono::milliseconds(300)); // parec hands over the last of it
  monitor.End();

  const std::vector<std::int16_t> heard = monitor.Samples();
  std::size_t first = 0, loud = 0;
  while (first < heard.size() && std::abs(heard[first]) < 8000) ++first;
  for (std::size_t i = first; i < heard.size(); ++i) loud += std::abs(heard[i]) >= 8000;
  ASSERT_LT(first, heard.size()) << "the sound never reached the sink";
  const double first_ms = Ms(monitor.Start() + std::chrono::microseconds(long(first / 2 * 1e6 / 44100)) - play);
  std::printf("Play returned in %.2f ms; first sample heard %.1f ms after the Play; the wait was late by %.0f ms "
              "while the device closed (%.0f ms on its own thread)\n",
              play_ms, first_ms, late_ms, close_ms);
  EXPECT_LE(first_ms, 30);
  EXPECT_GE(first_ms, -10) << "the recording's clock is off";
  // PulseAudio may drop a millisecond or two where a stream joins a running sink.
  EXPECT_GE(loud, std::size_t(kFrames * 2 * 99 / 100)) << "the sound reached the sink";
  EXPECT_LE(late_ms, 10);

  // Silent again: one thread, asleep in the wait.
  EXPECT_EQ(test_support::ThreadsOnceSettled(1).all, 1) << "no audio thread is left";
  const double cpu_before = CpuMs();
  const Millis idle_end = sdl->Now() + 1000;
  while (sdl->Now() < idle_end) sdl->WaitEvent(idle_end); // the window's events go by inside
  const double idle_cpu = CpuMs() - cpu_before;
  std::printf("CPU while idle for a second: %.2f ms\n", idle_cpu);
  EXPECT_LT(idle_cpu, 2.0);

  fs::remove(file);
  diag::SetSink({});
  EXPECT_TRUE(lines.empty()) << lines[0];
}

} // namespace
} // namespace backend
