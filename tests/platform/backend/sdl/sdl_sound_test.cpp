// The SDL backend's sound, on SDL's dummy audio driver: no
// sound card needed. The first tests keep time on the headless backend's
// virtual clock; the device's life is watched on the real SDL backend
// (dummy video), whose waits close the device.
#include "platform/backend/sdl/sdl_sound.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/backend/headless_backend.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/diag/diagnostics.h"
#include "tests/support/process_threads.h"
#include "tests/support/wav_bytes.h"

namespace backend {
namespace {

namespace fs = std::filesystem;
using test_support::Wav;

// SDL's audio output threads are "SDLAudioP2", ... (a thread takes its name
// a moment after it starts, so only their absence is looked for).
constexpr const char* kAudioThread = "SDLAudio";

long PeakRssKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

class SdlSoundTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::path(LN_TEST_BINARY_DIR) / "sdl_sounds";
    fs::create_directories(dir_);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    diag::SetSink([this](const std::string& line) { lines_.push_back(line); });
  }
  void TearDown() override {
    diag::SetSink({});
    unsetenv("SDL_AUDIODRIVER");
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Skips the test where SDL has no dummy driver; call after the first Play.
  bool NoDevice() const {
    for (const std::string& l : lines_)
      if (l.rfind("audio:", 0) == 0) return true;
    return false;
  }
  // The SDL backend on dummy video, its device writing to `out` (SDL's disk
  // driver, a buffer a millisecond: as the callback hands it over, on the
  // real clock); null without the dummy video driver.
  // The disk driver sleeps delay_ms before each 1024-frame buffer: 1 ms drains
  // a sound far faster than it plays; about 20 ms comes close to its pace.
  std::unique_ptr<SdlBackend> OpenOnDiskAudio(const std::string& out, int delay_ms = 1) {
    fs::remove(out);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", std::to_string(delay_ms).c_str(), 1);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    return SdlBackend::Open(1);
  }
  fs::path dir_;
  std::vector<std::string> lines_;
};

TEST_F(SdlSoundTest, WithoutAnAudioDeviceReturnsAtOnceAndSaysSoOnce) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  const std::string bell = Write("bell.wav", Wav(8000, 1, 8, 2400));
  HeadlessBackend clock;
  SdlSound sound(clock);
  sound.Play(bell, media::SND_SYNC);
  sound.Play(bell, media::SND_SYNC);
  sound.Play(bell, media::SND_ASYNC);
  EXPECT_EQ(clock.slept(), 0);
  EXPECT_FALSE(sound.device_open());
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_EQ(lines_[0].rfind("audio:", 0), 0u) << lines_[0];
}

TEST_F(SdlSoundTest, PlaysOneSoundAtATimeAndWaitsForASynchronousOne) {
  const std::string long_sound = Write("long.wav", Wav(8000, 1, 8, 80000)); // 10 s
  const std::string short_sound = Write("short.wav", Wav(8000, 1, 8, 400)); // 50 ms
  // The device plays in real time, so on the virtual clock the bounded wait
  // runs out at once: the clock only counts.
  HeadlessBackend clock;
  SdlSound sound(clock);
  sound.Play(long_sound, media::SND_ASYNC);
  if (NoDevice()) GTEST_SKIP() << "no dummy audio driver: " << lines_[0];
  EXPECT_EQ(clock.slept(), 0) << "an asynchronous sound returns at once";
  EXPECT_TRUE(sound.voice_state().playing);
  EXPECT_EQ(sound.CloseDue(), 10000 + SdlSound::kDrainMs) << "the device may close once the sound has played out";
  sound.Play(long_sound, media::SND_ASYNC);
  EXPECT_TRUE(sound.voice_state().playing) << "a new sound stops the one playing";

  sound.SetVolume(50);
  EXPECT_EQ(sound.voice_state().gain, SoundVoice::kUnity / 2);
  sound.Play(short_sound, media::SND_SYNC);
  EXPECT_GE(clock.slept(), 50) << "a synchronous sound waits through the backend's sleep";
  EXPECT_LE(clock.slept(), 50 + 2000 + 5) << "the wait is bounded by the sound's length";
  EXPECT_FALSE(sound.voice_state().playing) << "the synchronous sound is over when Play returns";

  sound.Play(long_sound, media::SND_ASYNC);
  sound.Stop();
  const SdlSound::VoiceState stopped = sound.voice_state();
  if (stopped.playing) {
    EXPECT_TRUE(stopped.fading) << "Stop fades out, no click";
  }
  EXPECT_EQ(sound.CloseDue(), clock.Now() + SdlSound::kStopFadeMs + SdlSound::kDrainMs);
  EXPECT_TRUE(lines_.empty()) << lines_[0];
}

TEST_F(SdlSoundTest, AFileThatCannotBePlayedSaysWhyOnceAndTakesNoTime) {
  const std::string fifo = (dir_ / "fifo.wav").string();
  fs::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = (dir_ / "big.wav").string();
  std::ofstream(big, std::ios::binary) << "RIFF";
  fs::resize_file(big, (64u << 20) + 1); // sparse: past the sound file limit
  // 27 minutes of 8 kHz mono in 13 MB: 286 MB at the device's rate.
  const std::string slow = Write("slow.wav", Wav(8000, 1, 8, 0, "", 13'000'000));
  fs::resize_file(slow, fs::file_size(slow) + 13'000'000);
  struct Case {
    std::string path;
    const char* why;
  };
  const Case cases[] = {
      {(dir_ / "missing.wav").string(), "no such file"},
      {fifo, "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {dir_.string(), "a folder"},
      {big, "larger than"},
      {Write("empty.wav", ""), "empty"},
      {Write("garbage.wav", std::string(300, 'x')), ""},          // the decoder's own words
      {Write("cut.wav", Wav(8000, 1, 8, 400).substr(0, 30)), ""}, // cut inside its format chunk
  };
  HeadlessBackend clock;
  SdlSound sound(clock);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    lines_.clear();
    sound.Play(c.path, media::SND_SYNC);
    sound.Play(c.path, media::SND_SYNC);
    if (NoDevice()) GTEST_SKIP() << "no dummy audio driver: " << lines_[0];
    EXPECT_EQ(clock.slept(), 0);
    ASSERT_EQ(lines_.size(), 1u) << "once per file";
    EXPECT_EQ(lines_[0].rfind(c.path + ": sound skipped: ", 0), 0u) << lines_[0];
    EXPECT_NE(lines_[0].find(c.why), std::string::npos) << lines_[0];
    EXPECT_EQ(lines_[0].find("NULL"), std::string::npos) << lines_[0];
  }
  // Refused from its header, before anything is decoded.
  lines_.clear();
  const long peak_before = PeakRssKiB();
  sound.Play(slow, media::SND_SYNC);
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_NE(lines_[0].find("once decoded"), std::string::npos) << lines_[0];
  EXPECT_LT(PeakRssKiB() - peak_before, 100 * 1024) << "the 286 MB were never made";
}

// SDL's disk driver writes what the device is given to a file.
TEST_F(SdlSoundTest, TheDeviceIsGivenTheWholeSoundAtItsVolume) {
  const std::string out = (dir_ / "device.raw").string();
  std::unique_ptr<SdlBackend> sdl = OpenOnDiskAudio(out);
  if (!sdl) GTEST_SKIP() << "no dummy video driver";
  auto& sound = static_cast<SdlSound&>(sdl->Sound());
  // 4000 frames of stereo (about 91 ms) at the device's own layout, so the
  // samples reach it unconverted: a ramp, the right channel its negative.
  constexpr int kFrames = 4000;
  std::string pcm;
  for (int f = 0; f < kFrames; ++f) {
    pcm += test_support::WavLe16(unsigned(f * 8) & 0xFFFF);
    pcm += test_support::WavLe16(unsigned(-f * 8) & 0xFFFF);
  }
  std::string wav = Wav(44100, 2, 16, unsigned(pcm.size()));
  wav.replace(wav.size() - pcm.size(), pcm.size(), pcm);
  const std::string ramp = Write("ramp.wav", wav);

  sound.SetVolume(50);
  const Millis start = sdl->Now();
  sound.Play(ramp, media::SND_SYNC);
  if (NoDevice()) GTEST_SKIP() << "no disk audio driver: " << lines_[0];
  EXPECT_GE(sdl->Now() - start, 90) << "the synchronous sound takes its length";
  sdl.reset(); // closes the device and its file
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_DISKAUDIODELAY");

  std::ifstream file(out, std::ios::binary);
  std::vector<std::int16_t> got(kFrames * 2);
  file.read(reinterpret_cast<char*>(got.data()), std::streamsize(got.size() * 2));
  ASSERT_EQ(file.gcount(), std::streamsize(got.size() * 2)) << "the whole sound reached the device";
  for (int f = 0; f < kFrames; ++f) {
    ASSERT_EQ(got[f * 2], f * 4) << "frame " << f << ", left, at half volume";
    ASSERT_EQ(got[f * 2 + 1], -f * 4) << "frame " << f << ", right";
  }
  EXPECT_TRUE(lines_.empty()) << lines_[0];
}

// Speech handed over by another thread starts at the program's wait and is
// mixed with the story's sound, which does not cut it short.
TEST_F(SdlSoundTest, SpeechFromAnotherThreadPlaysBesideTheSound) {
  const std::string out = (dir_ / "mixed.raw").string();
  // Near the sound's own pace, so the speech, which starts only at the
  // program's wait, still finds the sound playing on a slow machine.
  std::unique_ptr<SdlBackend> sdl = OpenOnDiskAudio(out, 20);
  if (!sdl) GTEST_SKIP() << "no dummy video driver";
  auto& sound = static_cast<SdlSound&>(sdl->Sound());
  // Constant levels at the device's layout: 20000 frames of sound at 2000,
  // 8000 frames of speech at 1000.
  const auto level = [](int frames, unsigned value) {
    std::string pcm;
    for (int i = 0; i < frames * 2; ++i) pcm += test_support::WavLe16(value);
    std::string wav = Wav(44100, 2, 16, unsigned(pcm.size()));
    return wav.replace(wav.size() - pcm.size(), pcm.size(), pcm);
  };
  sound.SetVolume(50);
  sound.Play(Write("level.wav", level(20000, 2000)), media::SND_ASYNC);
  if (NoDevice()) GTEST_SKIP() << "no disk audio driver: " << lines_[0];
  std::thread engine([&] { sound.PlaySpeech(level(8000, 1000)); });
  engine.join();
  EXPECT_FALSE(sound.speech_playing()) << "not before the program's wait";
  const Millis until = sdl->Now() + 454 + SdlSound::kDrainMs + 600; // the sound's length, the drain
  while (sound.CloseDue() != kForever && sdl->Now() < until) sdl->WaitEvent(until);
  ASSERT_TRUE(sound.WaitForDevice(5000));
  EXPECT_FALSE(sound.device_open()) << "closed once both were over";
  sdl.reset();
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_DISKAUDIODELAY");

  std::ifstream file(out, std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  int both = 0, speech_alone = 0;
  for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
    const std::int16_t v = std::int16_t(std::uint8_t(raw[i]) | std::uint8_t(raw[i + 1]) << 8);
    both += v == 1500;
    speech_alone += v == 500;
  }
  EXPECT_GT(both, 500 * 2) << "the two heard together, at half volume";
  EXPECT_GE(speech_alone + both, 8000 * 2 - 4) << "the whole speech was heard";
  EXPECT_TRUE(lines_.empty()) << lines_[0];
}

// A sound server that takes 200 ms to let the device go (PulseAudio takes
// about 50, ALSA's pulse plugin nearly 200): plays what it is given at
// once, on the test's call.
class SlowToCloseDevice final : public AudioDevice {
public:
  std::optional<std::string> Open(DeviceLayout, Fill fill, void* user) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    fill_ = fill;
    user_ = user;
    ++opens_;
    return std::nullopt;
  }
  void Close() override {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::lock_guard<std::mutex> lock(mutex_);
    fill_ = nullptr;
    ++closes_;
  }
  // The next `frames` of stereo the device plays; empty while closed.
  std::vector<std::int16_t> Play(int frames) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!fill_) return {};
    std::vector<std::int16_t> out(std::size_t(frames) * 2);
    fill_(user_, reinterpret_cast<std::uint8_t*>(out.data()), int(out.size() * 2));
    return out;
  }
  int opens() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return opens_;
  }
  int closes() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return closes_;
  }

private:
  std::mutex mutex_;
  Fill fill_ = nullptr;
  void* user_ = nullptr;
  int opens_ = 0, closes_ = 0;
};

// The program's waits, its timers and keys, go on while the device closes.
TEST_F(SdlSoundTest, ADeviceSlowToCloseHoldsNoTimerAndNoKey) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  std::unique_ptr<SdlBackend> sdl = SdlBackend::Open(1);
  if (!sdl) GTEST_SKIP() << "no dummy video driver";
  WindowSpec spec;
  spec.client_width = spec.client_height = 16;
  const WindowId window = sdl->CreateWindow(spec);
  ASSERT_NE(window, 0u);
  auto& sound = static_cast<SdlSound&>(sdl->Sound());
  auto owned = std::make_unique<SlowToCloseDevice>();
  SlowToCloseDevice& device = *owned;
  sound.UseDevice(std::move(owned));
  const std::string blip = Write("silence.wav", Wav(44100, 2, 16, 400)); // 100 frames

  const auto played = [&] {
    sound.Play(blip, media::SND_ASYNC);
    ASSERT_TRUE(sound.WaitForDevice(5000));
    ASSERT_EQ(device.Play(100).size(), 200u);
    EXPECT_FALSE(sound.voice_state().playing);
  };
  played();
  // A timer just after the close is due, and a key during the close: each
  // is back with the program at its time, not the close's 200 ms later.
  const Millis timer = sound.CloseDue() + 20;
  std::thread typist([&, at = sound.CloseDue() + 60] {
    while (sdl->Now() < at) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = window;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    SDL_PushEvent(&e);
  });
  EXPECT_FALSE(sdl->WaitEvent(timer)) << "nothing comes before the timer";
  EXPECT_LT(sdl->Now() - timer, 50) << "the timer is on time";
  EXPECT_EQ(device.closes(), 0) << "the close is under way";
  const std::optional<Event> key = sdl->WaitEvent(timer + 1000);
  typist.join();
  ASSERT_TRUE(key);
  EXPECT_EQ(key->kind, Event::Kind::KeyDown);
  EXPECT_LT(sdl->Now() - (timer + 40), 50) << "the key is on time";
  EXPECT_EQ(device.closes(), 0) << "the close is still under way";

  // A sound during the close returns at once, and plays once the device
  // has closed and opened again.
  const Millis asked = sdl->Now();
  sound.Play(blip, media::SND_ASYNC);
  EXPECT_LT(sdl->Now() - asked, 50);
  ASSERT_TRUE(sound.WaitForDevice(5000));
  EXPECT_EQ(device.closes(), 1);
  EXPECT_EQ(device.opens(), 2);
  EXPECT_TRUE(sound.voice_state().playing) << "from its beginning";
  EXPECT_TRUE(lines_.empty()) << lines_[0];
}

TEST_F(SdlSoundTest, TheDeviceIsOpenOnlyWhileASoundPlays) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  std::unique_ptr<SdlBackend> sdl = SdlBackend::Open(1);
  if (!sdl) GTEST_SKIP() << "no dummy video driver";
  auto& sound = static_cast<SdlSound&>(sdl->Sound());
  const std::string blip = Write("blip.wav", Wav(8000, 1, 8, 240)); // 30 ms
  EXPECT_FALSE(sound.device_open());
  const test_support::ProcessThreads before = test_support::ListThreads(kAudioThread);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    sound.Play(blip, media::SND_ASYNC);
    ASSERT_TRUE(sound.WaitForDevice(5000)) << "opened on the sound's own thread";
    if (NoDevice()) GTEST_SKIP() << "no dummy audio driver: " << lines_[0];
    EXPECT_TRUE(sound.device_open());
    const test_support::ProcessThreads playing = test_support::ThreadsOnceSettled(before.all + 1, kAudioThread);
    EXPECT_EQ(playing.all, before.all + 1) << "the device's thread plays it";
    // The program's own wait, as at a key wait: nothing comes, the sound
    // plays out, and the device is let go on the way.
    const Millis start = sdl->Now();
    const Millis until = start + 30 + SdlSound::kDrainMs + 200;
    while (sound.CloseDue() != kForever && sdl->Now() < until) sdl->WaitEvent(until);
    ASSERT_TRUE(sound.WaitForDevice(5000)) << "closed on the sound's own thread";
    EXPECT_FALSE(sound.device_open());
    EXPECT_GE(sdl->Now() - start, 30 + SdlSound::kDrainMs) << "not before it has played out";
    const test_support::ProcessThreads after = test_support::ThreadsOnceSettled(before.all, kAudioThread);
    EXPECT_EQ(after.all, before.all) << "no audio thread runs once silent";
    EXPECT_EQ(after.named, 0);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_EQ(sound.CloseDue(), kForever) << "the wait no longer wakes for the device";
  }
  EXPECT_TRUE(lines_.empty()) << lines_[0];
}

} // namespace
} // namespace backend
