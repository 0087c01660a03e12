// WAV files of several kinds decoded to the device's layout (signed 16-bit
// stereo at 44100 Hz), and the ones refused.
#include "platform/backend/sdl/wav_decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/wav_bytes.h"

namespace backend {
namespace {

using test_support::Wav;
using test_support::WavLe16;

constexpr DeviceLayout kDevice{44100, 2};

// A WAV of frames frames, each the bytes of one frame; tag 3 marks float samples.
std::string Steady(unsigned rate, unsigned channels, unsigned bits, unsigned frames, const std::string& frame,
                   unsigned tag = 1) {
  std::string wav = Wav(rate, channels, bits, frames * unsigned(frame.size()));
  wav.replace(20, 2, WavLe16(tag));
  const std::size_t data = wav.size() - frames * frame.size();
  for (unsigned f = 0; f < frames; ++f) wav.replace(data + f * frame.size(), frame.size(), frame);
  return wav;
}

std::string FloatBytes(float v) {
  std::string b(4, '\0');
  std::memcpy(b.data(), &v, 4); // little-endian, like the file
  return b;
}

TEST(WavDecoderTest, EachKindComesOutAtTheDeviceRateAndLayout) {
  struct Case {
    const char* name;
    unsigned rate, channels, bits;
    std::string frame; // one frame of a steady half-scale level
    unsigned tag = 1;
  };
  const Case cases[] = {
      {"8-bit mono 11025 Hz", 11025, 1, 8, "\xC0"},
      {"16-bit stereo 44100 Hz", 44100, 2, 16, WavLe16(16384) + WavLe16(16384)},
      {"16-bit mono 22050 Hz", 22050, 1, 16, WavLe16(16384)},
      {"24-bit stereo 48000 Hz", 48000, 2, 24, std::string("\x00\x00\x40\x00\x00\x40", 6)},
      {"32-bit float mono 8000 Hz", 8000, 1, 32, FloatBytes(0.5f), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const unsigned frames = c.rate / 10; // 100 ms (99.95 at 11025 Hz)
    const DecodedSound sound = DecodeWav(Steady(c.rate, c.channels, c.bits, frames, c.frame, c.tag), kDevice, 1u << 20);
    ASSERT_TRUE(sound.ok) << sound.reason;
    const long long out_frames = (long long)sound.samples.size() / 2;
    EXPECT_EQ(out_frames, (long long)frames * 44100 / c.rate) << "as long at the device's rate";
    // Away from the ends, where a resampler rings, the level is the file's
    // (SDL's resampler is within a fraction of a percent of unity gain).
    for (long long f = out_frames / 4; f < out_frames * 3 / 4; ++f) {
      ASSERT_NEAR(sound.samples[f * 2], 16384, 100) << "frame " << f;
      ASSERT_EQ(sound.samples[f * 2 + 1], sound.samples[f * 2]) << "frame " << f;
    }
  }
}

TEST(WavDecoderTest, TheDeviceLayoutItselfIsCopiedAsItIs) {
  std::string frames;
  for (int v : {1, -2, 300, -400, 32767, -32768}) frames += WavLe16(unsigned(v) & 0xFFFF);
  const DecodedSound sound = DecodeWav(Steady(44100, 2, 16, 1, frames), kDevice, 1u << 20);
  ASSERT_TRUE(sound.ok) << sound.reason;
  EXPECT_EQ(sound.samples, (std::vector<std::int16_t>{1, -2, 300, -400, 32767, -32768}));
}

TEST(WavDecoderTest, GarbageAndCutHeadersAreRefusedWithTheDecodersWords) {
  const std::string good = Wav(8000, 1, 8, 400);
  const std::string cases[] = {
      std::string(300, 'x'),
      good.substr(0, 12), // RIFF and WAVE, nothing after
      good.substr(0, 30), // cut inside the format chunk
      "RIFF" + std::string(40, '\0'),
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    const DecodedSound sound = DecodeWav(bytes, kDevice, 1u << 20);
    EXPECT_FALSE(sound.ok);
    EXPECT_TRUE(sound.samples.empty());
    EXPECT_FALSE(sound.reason.empty());
  }
}

TEST(WavDecoderTest, ASoundPastTheLimitIsRefusedBeforeItIsConverted) {
  // One second of 8 kHz mono is 176400 bytes at the device's rate.
  const std::string second = Wav(8000, 1, 8, 8000);
  EXPECT_TRUE(DecodeWav(second, kDevice, 176400).ok);
  const DecodedSound refused = DecodeWav(second, kDevice, 176399);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.reason, TooLongReason(176399));
  // A header whose byte rate lies makes the sound look short: the decoded
  // size decides.
  std::string lying = second;
  lying.replace(28, 4, test_support::WavLe32(0xFFFFFFFF));
  ASSERT_TRUE(DecodeWav(lying, kDevice, 176400).ok) << "SDL reads it";
  const DecodedSound decoded = DecodeWav(lying, kDevice, 176399);
  EXPECT_FALSE(decoded.ok);
  EXPECT_EQ(decoded.reason, TooLongReason(176399));
}

TEST(WavDecoderTest, DataCutShortPlaysWhatIsThere) {
  const DecodedSound sound = DecodeWav(Wav(8000, 1, 8, 800, "", 8000), kDevice, 1u << 20);
  ASSERT_TRUE(sound.ok) << sound.reason;
  EXPECT_EQ(sound.samples.size() / 2, 4410u) << "the 100 ms present, not the second claimed";
}

} // namespace
} // namespace backend
