// One sound the audio device plays (the story's, or synthesised speech): its
// samples (signed 16-bit, interleaved), how far they have played, the volume and a fade-out. Render
// runs on the audio thread inside the device's callback; the rest runs on
// the main thread with the device locked, so the two never overlap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace backend {

class SoundVoice {
public:
  // Gain as a fraction of 1 << 15: kUnity plays the samples as recorded.
  static constexpr int kUnity = 1 << 15;

  // Plays samples from their start, cutting short the sound before; returns
  // that sound's samples so the caller frees them outside the lock.
  std::vector<std::int16_t> Start(std::vector<std::int16_t> samples, int channels);
  // Ends the sound at once; returns its samples, as Start does.
  std::vector<std::int16_t> Halt();
  // Ramps the gain down to silence over frames frames, then ends the sound.
  void FadeOut(int frames);
  void SetGain(int gain);

  // Writes the next count samples to out: the sound at its gain, silence
  // past its end.
  void Render(std::int16_t* out, std::size_t count);
  // The same added to what out holds (clipped), leaving it as it is past the end.
  void MixInto(std::int16_t* out, std::size_t count);

  bool playing() const { return position_ < samples_.size(); }
  bool fading() const { return playing() && fade_frames_ > 0; }
  int gain() const { return gain_; }

private:
  void Write(std::int16_t* out, std::size_t count, bool mix);

  std::vector<std::int16_t> samples_;
  std::size_t position_ = 0;
  int channels_ = 1;
  int gain_ = kUnity;
  int fade_frames_ = 0; // the fade's whole length; 0 while not fading
  int fade_left_ = 0;   // frames until silence
};

} // namespace backend
