#include "platform/media/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace media {
namespace {

namespace fs = std::filesystem;

std::string Le16(unsigned v) { return {char(v & 0xFF), char((v >> 8) & 0xFF)}; }
std::string Le32(unsigned v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// A PCM WAV file; extra chunks go between "fmt " and "data". data_claimed,
// when not 0, is the size the data chunk's header claims.
std::string Wav(unsigned rate, unsigned channels, unsigned bits, unsigned data_bytes, const std::string& extra = "",
                unsigned data_claimed = 0) {
  const unsigned block = channels * bits / 8;
  const std::string fmt =
      "fmt " + Le32(16) + Le16(1) + Le16(channels) + Le32(rate) + Le32(rate * block) + Le16(block) + Le16(bits);
  const std::string data = "data" + Le32(data_claimed ? data_claimed : data_bytes) + std::string(data_bytes, '\x80');
  const std::string body = "WAVE" + fmt + extra + data;
  return "RIFF" + Le32(unsigned(body.size())) + body;
}

class SoundTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::path(LN_TEST_BINARY_DIR) / "sounds";
    fs::create_directories(dir_);
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  fs::path dir_;
};

TEST_F(SoundTest, WavLengthComesFromItsHeader) {
  const std::string odd_chunk = "LIST" + Le32(3) + "abc" + std::string(1, '\0'); // padded to even
  struct Case {
    const char* name;
    std::string bytes;
    int ms;
  };
  const Case cases[] = {
      {"mono8.wav", Wav(8000, 1, 8, 4000), 500},
      {"stereo16.wav", Wav(44100, 2, 16, 176400), 1000},
      {"rounded_up.wav", Wav(1000, 1, 8, 1501), 1501},
      {"fraction.wav", Wav(3000, 1, 8, 1000), 334}, // 333.3 ms: the wait covers the whole sound
      {"list_chunk.wav", Wav(8000, 1, 8, 800, odd_chunk), 100},
      {"cut_short.wav", Wav(8000, 1, 8, 400, "", 8000), 50}, // claims 1 s, holds 50 ms
      {"empty_data.wav", Wav(8000, 1, 8, 0), 0},
      {"not_riff.wav", "RIFX" + Wav(8000, 1, 8, 80).substr(4), 0},
      {"garbage.wav", std::string(100, 'x'), 0},
      {"header_only.wav", Wav(8000, 1, 8, 80).substr(0, 20), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(WavDurationMs(Write(c.name, c.bytes)), c.ms) << c.name;
  EXPECT_EQ(WavDurationMs((dir_ / "missing.wav").string()), 0);
  EXPECT_EQ(WavDurationMs(dir_.string()), 0);
}

TEST_F(SoundTest, RecordingSoundAdvancesTheClockForSynchronousSoundsOnly) {
  const std::string bell = Write("bell.wav", Wav(8000, 1, 8, 2400)); // 300 ms
  int clock = 0;
  RecordingSound sound([&](int ms) { clock += ms; });
  sound.Play(bell, SND_SYNC);
  EXPECT_EQ(clock, 300);
  sound.Play(bell, SND_ASYNC);
  EXPECT_EQ(clock, 300);
  sound.Play((dir_ / "missing.wav").string(), SND_SYNC);
  EXPECT_EQ(clock, 300);
  ASSERT_EQ(sound.calls().size(), 3u);
  EXPECT_EQ(sound.calls()[0].path, bell);
  EXPECT_EQ(sound.calls()[0].flags, SND_SYNC);
  EXPECT_EQ(sound.calls()[0].duration_ms, 300);
  EXPECT_EQ(sound.calls()[1].flags, SND_ASYNC);
  EXPECT_EQ(sound.calls()[2].duration_ms, 0);
  sound.Clear();
  EXPECT_TRUE(sound.calls().empty());
}

// Each MixerSound test sets the audio driver before the device is first opened.
TEST_F(SoundTest, MixerWithoutAnAudioDeviceReturnsAtOnceAndSaysSoOnce) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  const std::string bell = Write("bell.wav", Wav(8000, 1, 8, 2400));
  int slept = 0;
  MixerSound sound([&](int ms) { slept += ms; });
  ::testing::internal::CaptureStderr();
  sound.Play(bell, SND_SYNC);
  sound.Play(bell, SND_SYNC);
  sound.Play(bell, SND_ASYNC);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(slept, 0);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  unsetenv("SDL_AUDIODRIVER");
}

TEST_F(SoundTest, MixerPlaysOneSoundAtATimeAndWaitsForASynchronousOne) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string long_sound = Write("long.wav", Wav(8000, 1, 8, 80000)); // 10 s
  const std::string short_sound = Write("short.wav", Wav(8000, 1, 8, 400)); // 50 ms
  int slept = 0, sleeps = 0;
  {
    // The sleep only counts: the device plays in real time, so the bounded
    // wait runs out at once in virtual time.
    MixerSound sound([&](int ms) { slept += ms, ++sleeps; });
    ::testing::internal::CaptureStderr();
    sound.Play(long_sound, SND_ASYNC);
    const std::string err = ::testing::internal::GetCapturedStderr();
    if (err.find("no audio") != std::string::npos) GTEST_SKIP() << "no dummy audio driver: " << err;
    EXPECT_EQ(sleeps, 0) << "an asynchronous sound returns at once";
    EXPECT_EQ(Mix_Playing(-1), 1);
    sound.Play(long_sound, SND_ASYNC);
    EXPECT_EQ(Mix_Playing(-1), 1) << "a new sound stops the one playing";

    sound.Play(short_sound, SND_SYNC);
    EXPECT_GT(sleeps, 0) << "a synchronous sound waits through the sleep it was given";
    EXPECT_LE(slept, 50 + 2000 + 10) << "the wait is bounded by the sound's length";
    EXPECT_EQ(Mix_Playing(-1), 0) << "the synchronous sound is over when Play returns";

    ::testing::internal::CaptureStderr();
    const std::string missing = (dir_ / "missing.wav").string();
    sleeps = 0;
    sound.Play(missing, SND_SYNC);
    sound.Play(missing, SND_SYNC);
    const std::string missing_err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(sleeps, 0);
    EXPECT_NE(missing_err.find(missing), std::string::npos) << missing_err;
    EXPECT_EQ(std::count(missing_err.begin(), missing_err.end(), '\n'), 1) << missing_err;
  }
  unsetenv("SDL_AUDIODRIVER");
}

} // namespace
} // namespace media
