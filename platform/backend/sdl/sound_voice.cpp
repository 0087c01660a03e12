#include "platform/backend/sdl/sound_voice.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace backend {

std::vector<std::int16_t> SoundVoice::Start(std::vector<std::int16_t> samples, int channels) {
  std::vector<std::int16_t> old = std::exchange(samples_, std::move(samples));
  channels_ = std::max(channels, 1);
  position_ = 0;
  fade_frames_ = fade_left_ = 0;
  return old;
}

std::vector<std::int16_t> SoundVoice::Halt() {
  position_ = 0;
  fade_frames_ = fade_left_ = 0;
  return std::exchange(samples_, {});
}

void SoundVoice::FadeOut(int frames) {
  if (!playing()) return;
  if (frames <= 0) {
    position_ = samples_.size();
    return;
  }
  // A second Stop keeps the ramp already under way rather than raising it.
  if (fade_frames_ > 0) return;
  fade_frames_ = fade_left_ = frames;
}

void SoundVoice::SetGain(int gain) { gain_ = std::clamp(gain, 0, kUnity); }

namespace {

std::int16_t Scaled(std::int16_t sample, int gain) { return std::int16_t((std::int32_t(sample) * gain) >> 15); }

} // namespace

void SoundVoice::Render(std::int16_t* out, std::size_t count) { Write(out, count, false); }

void SoundVoice::MixInto(std::int16_t* out, std::size_t count) { Write(out, count, true); }

void SoundVoice::Write(std::int16_t* out, std::size_t count, bool mix) {
  const std::size_t n = std::min(count, samples_.size() - position_);
  const std::int16_t* in = samples_.data() + position_;
  const auto put = [&](std::size_t i, std::int16_t v) {
    out[i] = mix ? std::int16_t(std::clamp(std::int32_t(out[i]) + v, -32768, 32767)) : v;
  };
  const auto silence_from = [&](std::size_t i) {
    if (!mix) std::fill(out + i, out + count, std::int16_t(0));
  };
  if (fade_frames_ > 0) {
    // Linear from the gain down to nothing, one step a frame; a frame may
    // straddle two of the device's pieces.
    std::size_t i = 0;
    while (i < n && fade_left_ > 0) {
      put(i, Scaled(in[i], int(std::int64_t(gain_) * fade_left_ / fade_frames_)));
      ++i;
      if ((position_ + i) % std::size_t(channels_) == 0) --fade_left_;
    }
    position_ = fade_left_ > 0 ? position_ + i : samples_.size();
    silence_from(i);
    return;
  }
  if (n == 0) {
    // Nothing left (perhaps nothing at all): in may point nowhere.
  } else if (gain_ == kUnity && !mix) {
    std::memcpy(out, in, n * sizeof *out);
  } else {
    for (std::size_t i = 0; i < n; ++i) put(i, Scaled(in[i], gain_));
  }
  position_ += n;
  silence_from(n);
}

} // namespace backend
