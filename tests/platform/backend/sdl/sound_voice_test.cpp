// The one sound the device's callback plays: what it writes for each gain,
// the fade-out ramp, and the end of the sound.
#include "platform/backend/sdl/sound_voice.h"

#include <gtest/gtest.h>

#include <vector>

namespace backend {
namespace {

using Samples = std::vector<std::int16_t>;

Samples Render(SoundVoice& voice, std::size_t count) {
  Samples out(count, 0x5555); // anything left unwritten shows
  voice.Render(out.data(), count);
  return out;
}

TEST(SoundVoiceTest, WritesTheSoundAtItsGainThenSilence) {
  const Samples sound = {1000, -1000, 32767, -32768, 200, -200};
  struct Case {
    int gain;
    Samples expected;
  };
  const Case cases[] = {
      {SoundVoice::kUnity, {1000, -1000, 32767, -32768, 200, -200, 0, 0}},
      {SoundVoice::kUnity / 2, {500, -500, 16383, -16384, 100, -100, 0, 0}},
      {0, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gain);
    SoundVoice voice;
    voice.SetGain(c.gain);
    voice.Start(sound, 2);
    EXPECT_TRUE(voice.playing());
    // In two pieces, as the device asks: the second runs past the end.
    Samples out = Render(voice, 4);
    const Samples rest = Render(voice, 4);
    out.insert(out.end(), rest.begin(), rest.end());
    EXPECT_EQ(out, c.expected);
    EXPECT_FALSE(voice.playing());
    EXPECT_EQ(Render(voice, 3), Samples(3, 0)) << "silence once over";
  }
}

TEST(SoundVoiceTest, SpeechIsAddedToTheSoundClippedAndLeavesTheRestAlone) {
  SoundVoice speech;
  speech.SetGain(SoundVoice::kUnity / 2);
  speech.Start({2000, -2000, 30000, -30000}, 2);
  Samples out = {100, 100, 30000, -30000, 7, 7};
  speech.MixInto(out.data(), out.size());
  EXPECT_EQ(out, (Samples{1100, -900, 32767, -32768, 7, 7}));
  EXPECT_FALSE(speech.playing());
}

TEST(SoundVoiceTest, NothingStartedIsSilence) {
  SoundVoice voice;
  EXPECT_FALSE(voice.playing());
  EXPECT_EQ(Render(voice, 5), Samples(5, 0));
  voice.FadeOut(10);
  EXPECT_FALSE(voice.fading());
}

TEST(SoundVoiceTest, FadeOutRampsEachFrameDownToSilenceThenEnds) {
  SoundVoice voice;
  voice.Start(Samples(40, 8000), 2); // 20 frames of stereo
  EXPECT_EQ(Render(voice, 2), Samples(2, 8000));
  voice.FadeOut(4);
  EXPECT_TRUE(voice.fading());
  voice.FadeOut(100); // a second Stop does not raise the ramp again
  // 4/4, 3/4, 2/4, 1/4 of the gain, both channels alike, then nothing.
  EXPECT_EQ(Render(voice, 12), (Samples{8000, 8000, 6000, 6000, 4000, 4000, 2000, 2000, 0, 0, 0, 0}));
  EXPECT_FALSE(voice.playing()) << "the rest of the sound is dropped";
  EXPECT_FALSE(voice.fading());

  // The fade holds across the device's pieces and at the voice's gain.
  voice.SetGain(SoundVoice::kUnity / 2);
  voice.Start(Samples(40, 8000), 2);
  voice.FadeOut(4);
  EXPECT_EQ(Render(voice, 3), (Samples{4000, 4000, 3000}));
  EXPECT_EQ(Render(voice, 7), (Samples{3000, 2000, 2000, 1000, 1000, 0, 0}));
  EXPECT_FALSE(voice.playing());
}

TEST(SoundVoiceTest, ANewSoundStartsFromItsBeginningAndHandsBackTheOld) {
  SoundVoice voice;
  voice.Start(Samples{1, 2, 3, 4}, 1);
  Render(voice, 2);
  voice.FadeOut(10);
  const Samples old = voice.Start(Samples{7, 8}, 1);
  EXPECT_EQ(old, (Samples{1, 2, 3, 4}));
  EXPECT_FALSE(voice.fading()) << "the new sound is not faded";
  EXPECT_EQ(Render(voice, 3), (Samples{7, 8, 0}));
  EXPECT_EQ(voice.Halt(), (Samples{7, 8}));
  EXPECT_FALSE(voice.playing());
}

} // namespace
} // namespace backend
