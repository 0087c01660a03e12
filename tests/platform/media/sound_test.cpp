/*
 * Checks that a WAV's playing time in milliseconds is worked out from its header and the data it
 * really holds. Each case is measured twice, from a file written to a scratch folder and from the
 * same bytes in memory, and both answers must agree. Input with no usable length must give 0, and
 * special files must give it without hanging the test.
 */
#include "platform/media/sound.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/wav_bytes.h"

namespace media {
namespace {

namespace fs = std::filesystem;
using test_support::Wav;
using test_support::WavLe32;

TEST(WavDuration, ComesFromTheHeader) {
  const fs::path dir = fs::path(LN_TEST_BINARY_DIR) / "sounds";
  fs::create_directories(dir);
  const auto write = [&](const std::string& name, const std::string& bytes) {
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  };
  // The size field says 3 but 4 bytes follow, so a parser that steps over exactly 3 would look for
  // the next chunk one byte early.
  const std::string odd_chunk = "LIST" + WavLe32(3) + "abc" + std::string(1, '\0'); // padded to even
  struct Case {
    const char* name;
    std::string bytes;
    int ms;
  };
  // The expected time is data bytes over bytes per second: stereo16 uses 44100 * 2 * 2 = 176400 a
  // second, hence 1000 ms.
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
      {"empty.wav", "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WavDurationMs(write(c.name, c.bytes)), c.ms) << c.name;
    EXPECT_EQ(WavDurationMsOf(c.bytes), c.ms) << c.name << " in memory";
  }
  EXPECT_EQ(WavDurationMs((dir / "missing.wav").string()), 0);
  EXPECT_EQ(WavDurationMs(dir.string()), 0);
  // A FIFO with no writer would block an ordinary open for ever.
  const std::string fifo = (dir / "fifo.wav").string();
  // mkfifo fails if the path exists, so one left by an earlier run goes first.
  fs::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(WavDurationMs(fifo), 0);
  // This device never reports an end, so reading it whole would not finish.
  EXPECT_EQ(WavDurationMs("/dev/zero"), 0);
}

} // namespace
} // namespace media
