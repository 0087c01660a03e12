// The headless backend's sound: what it records, and how a sound takes
// virtual time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/backend/headless_backend.h"
#include "tests/support/wav_bytes.h"

namespace {

using backend::HeadlessBackend;
using backend::HeadlessSound;
using Kind = HeadlessSound::Call::Kind;

std::string WriteWav(const std::string& name, const std::string& bytes) {
  const std::filesystem::path dir = std::filesystem::path(LN_TEST_BINARY_DIR) / "headless_sounds";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / name).string();
  // The temporary stream is destroyed at the end of this statement, so the file is flushed and
  // closed before a test plays it.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(HeadlessSound, ASynchronousSoundTakesItsLengthOfVirtualTime) {
  // 2400 samples at 8000 per second last 0.3 s.
  const std::string bell = WriteWav("bell.wav", test_support::Wav(8000, 1, 8, 2400)); // 300 ms
  HeadlessBackend b;
  std::vector<backend::Millis> hook_at;
  b.idle_hook = [&](backend::Millis) { hook_at.push_back(b.Now()); };
  media::SoundService& sound = b.Sound(); // the backend's own, through the seam
  b.AdvanceClock(1000);
  sound.Play(bell, media::SND_SYNC);
  EXPECT_EQ(b.Now(), 1300);
  // The hook ran once, and already saw the clock at the end of the sound.
  EXPECT_EQ(hook_at, (std::vector<backend::Millis>{1300})) << "the wait is the backend's sleep";
  EXPECT_FALSE(b.sound().playing());

  sound.Play(bell, media::SND_ASYNC);
  EXPECT_EQ(b.Now(), 1300) << "an asynchronous sound returns at once";
  EXPECT_TRUE(b.sound().playing());
  // AdvanceClock takes an absolute time. The sound began at 1300 and lasts 300 ms, so it still
  // plays at 1599 and has ended at exactly 1600.
  b.AdvanceClock(1599);
  EXPECT_TRUE(b.sound().playing());
  b.AdvanceClock(1600);
  EXPECT_FALSE(b.sound().playing()) << "it ends on the virtual clock";

  sound.Play("/no/such/file.wav", media::SND_SYNC);
  EXPECT_EQ(b.Now(), 1600) << "a missing file takes no time";

  // The missing file is recorded as a play too, with a duration of 0, which makes three entries.
  const auto plays = b.sound().plays();
  ASSERT_EQ(plays.size(), 3u);
  EXPECT_EQ(plays[0].path, bell);
  EXPECT_EQ(plays[0].at, 1000);
  EXPECT_EQ(plays[0].duration_ms, 300);
  EXPECT_EQ(plays[1].flags, media::SND_ASYNC);
  EXPECT_EQ(plays[1].at, 1300);
  EXPECT_EQ(plays[2].duration_ms, 0);
}

TEST(HeadlessSound, StopAndVolumeAreRecordedWithTheirTimes) {
  const std::string bell = WriteWav("long.wav", test_support::Wav(8000, 1, 8, 80000)); // 10 s
  HeadlessBackend b;
  HeadlessSound& sound = b.sound();
  sound.Play(bell, media::SND_ASYNC);
  b.AdvanceClock(200);
  sound.SetVolume(40);
  b.AdvanceClock(500);
  sound.Stop();
  EXPECT_FALSE(sound.playing());
  sound.SetVolume(250);
  // The volume in effect is capped at 100, but the call log below keeps the 250 that was asked
  // for.
  EXPECT_EQ(sound.volume(), 100);
  sound.Play(bell, media::SND_ASYNC);
  sound.Play(bell, media::SND_ASYNC); // replaces the one playing
  EXPECT_TRUE(sound.playing());

  struct Want {
    Kind kind;
    backend::Millis at;
    int volume;
  };
  // The calls in order, each at the clock's time when it was made; entries other than SetVolume
  // carry volume 0. The second Play at 500 replaces the first without logging a Stop, so there are
  // six entries, not seven.
  const Want want[] = {{Kind::Play, 0, 0},          {Kind::SetVolume, 200, 40}, {Kind::Stop, 500, 0},
                       {Kind::SetVolume, 500, 250}, {Kind::Play, 500, 0},       {Kind::Play, 500, 0}};
  // The sizes must match before the loop, which indexes calls() by the positions in want.
  ASSERT_EQ(sound.calls().size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(sound.calls()[i].kind, want[i].kind) << i;
    EXPECT_EQ(sound.calls()[i].at, want[i].at) << i;
    EXPECT_EQ(sound.calls()[i].volume, want[i].volume) << i;
  }
  sound.Clear();
  EXPECT_TRUE(sound.calls().empty());
}

} // namespace
