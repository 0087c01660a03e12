#include "platform/backend/sdl/wav_decoder.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/media/sound.h"

namespace backend {

std::string TooLongReason(std::size_t max_bytes) {
  return "longer than " + std::to_string(max_bytes) + " bytes once decoded";
}

namespace {

struct WavBuffer {
  Uint8* data = nullptr;
  Uint32 length = 0;
  ~WavBuffer() { SDL_FreeWAV(data); }
};

struct StreamFree {
  void operator()(SDL_AudioStream* s) const { SDL_FreeAudioStream(s); }
};

// Moves what the stream holds converted to the end of out.
bool Drain(SDL_AudioStream* stream, std::vector<std::int16_t>& out) {
  for (int ready; (ready = SDL_AudioStreamAvailable(stream)) > 0;) {
    const std::size_t at = out.size();
    out.resize(at + std::size_t(ready) / sizeof(std::int16_t));
    const int got = SDL_AudioStreamGet(stream, out.data() + at, ready);
    if (got < 0) return false;
    out.resize(at + std::size_t(got) / sizeof(std::int16_t));
  }
  return true;
}

DecodedSound Refused(std::string reason) {
  DecodedSound result;
  result.reason = std::move(reason);
  return result;
}

} // namespace

DecodedSound DecodeWav(std::string_view bytes, const DeviceLayout& device, std::size_t max_bytes) {
  const long long said = (long long)media::WavDurationMsOf(bytes) * device.BytesPerSecond() / 1000;
  if (said > (long long)max_bytes) return Refused(TooLongReason(max_bytes));
  SDL_AudioSpec spec{};
  WavBuffer wav;
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, &spec, &wav.data, &wav.length))
    return Refused(SDL_GetError());
  const int frame = int(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
  if (frame <= 0 || spec.freq <= 0) return Refused("no sound in it");
  const std::size_t frames = wav.length / unsigned(frame);
  const double out_bytes = double(frames) * device.rate / spec.freq * device.channels * 2;
  if (out_bytes > double(max_bytes)) return Refused(TooLongReason(max_bytes));
  DecodedSound result;
  if (spec.format == AUDIO_S16SYS && spec.channels == device.channels && spec.freq == device.rate) {
    result.samples.resize(frames * unsigned(device.channels));
    if (frames) std::memcpy(result.samples.data(), wav.data, result.samples.size() * 2);
    result.ok = true;
    return result;
  }
  const std::unique_ptr<SDL_AudioStream, StreamFree> stream(
      SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_S16SYS, Uint8(device.channels), device.rate));
  if (!stream) return Refused(SDL_GetError());
  result.samples.reserve(std::size_t(out_bytes) / 2 + 64);
  // In pieces, so what the stream holds stays small beside the result.
  const std::size_t piece = std::size_t(frame) * 16384;
  const std::size_t whole = frames * unsigned(frame);
  for (std::size_t at = 0; at < whole; at += piece) {
    const int n = int(std::min(piece, whole - at));
    if (SDL_AudioStreamPut(stream.get(), wav.data + at, n) != 0 || !Drain(stream.get(), result.samples))
      return Refused(SDL_GetError());
  }
  // SDL's stream keeps the resampler's last input back and lets a flush push
  // it only while a partial piece waits in its staging buffer, which the
  // input above may have left empty: two single silent frames make sure one
  // waits. What they add is cut off again below.
  const std::string silence(std::size_t(frame), spec.format == AUDIO_U8 ? '\x80' : '\0');
  for (int i = 0; i < 2; ++i)
    if (SDL_AudioStreamPut(stream.get(), silence.data(), frame) != 0) return Refused(SDL_GetError());
  if (SDL_AudioStreamFlush(stream.get()) != 0 || !Drain(stream.get(), result.samples)) return Refused(SDL_GetError());
  const std::size_t out_frames = (frames * unsigned(device.rate) + unsigned(spec.freq) - 1) / unsigned(spec.freq);
  result.samples.resize(std::min(result.samples.size(), out_frames * unsigned(device.channels)));
  result.ok = true;
  return result;
}

} // namespace backend
