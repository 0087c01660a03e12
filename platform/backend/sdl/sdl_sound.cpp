#include "platform/backend/sdl/sdl_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "platform/diag/diagnostics.h"
#include "platform/io/limits.h"
#include "platform/io/read_file.h"

namespace backend {

SdlSound::~SdlSound() {
  if (open_) CloseDevice();
}

void SdlSound::ReportOnce(const std::string& where, const std::string& what, const std::string& why) {
  if (reported_.insert(where).second) diag::Report(where, what, why);
}

bool SdlSound::OpenDevice() {
  if (open_) return true;
  if (device_failed_) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    device_failed_ = true;
    ReportOnce("audio", "no audio output; sounds are skipped", SDL_GetError());
    return false;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    device_failed_ = true;
    ReportOnce("audio", "no audio device; sounds are skipped", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_QuerySpec(&frequency_, &format_, &channels_);
  Mix_Volume(-1, volume_ * MIX_MAX_VOLUME / 100);
  open_ = true;
  return true;
}

void SdlSound::CloseDevice() {
  HaltAll();
  Mix_CloseAudio();
  // The whole subsystem: some drivers keep a thread of their own that wakes
  // while it is initialised.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
  close_due_ = kForever;
}

void SdlSound::HaltAll() {
  Mix_HaltChannel(-1);
  if (current_) Mix_FreeChunk(current_);
  current_ = nullptr;
}

void SdlSound::CloseIfSilent() {
  if (!open_) {
    close_due_ = kForever;
    return;
  }
  // A device that plays slower than the clock still holds the sound.
  if (Mix_Playing(-1) > 0) {
    close_due_ = clock_.Now() + kDrainMs;
    return;
  }
  CloseDevice();
}

long long SdlSound::BytesPerSecond() const {
  return (long long)frequency_ * channels_ * (SDL_AUDIO_BITSIZE(format_) / 8);
}

int SdlSound::LengthMs(const Mix_Chunk* chunk) const {
  const long long bytes_per_second = BytesPerSecond();
  return bytes_per_second > 0 ? int(chunk->alen * 1000LL / bytes_per_second) : 0;
}

std::string SdlSound::TooLong() { return "longer than " + std::to_string(kDecodedSoundBytes) + " bytes once decoded"; }

void SdlSound::Play(const std::string& path, unsigned flags) {
  if (open_) {
    HaltAll();
    close_due_ = clock_.Now() + kDrainMs;
  }
  // Read through the same door as every other file: a FIFO or a device
  // behind the name cannot hold the program, an endless one cannot fill it.
  const io::FileBytes file = io::ReadFile(path, io::limits::kSoundFileBytes);
  if (!file.ok) return ReportOnce(path, "sound skipped", file.reason);
  if (file.bytes.empty()) return ReportOnce(path, "sound skipped", "an empty file");
  if (!OpenDevice()) return;
  // The mixer holds a sound decoded at the device's rate: a small file of a
  // long, slow recording would grow many times over. A WAV says its length.
  const long long decoded = (long long)media::WavDurationMsOf(file.bytes) * BytesPerSecond() / 1000;
  if (decoded > (long long)kDecodedSoundBytes) return ReportOnce(path, "sound skipped", TooLong());
  Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(file.bytes.data(), int(file.bytes.size())), 1);
  if (!chunk) return ReportOnce(path, "sound skipped", Mix_GetError());
  if (chunk->alen > kDecodedSoundBytes) {
    Mix_FreeChunk(chunk);
    return ReportOnce(path, "sound skipped", TooLong());
  }
  const int channel = Mix_PlayChannel(-1, chunk, 0);
  if (channel < 0) {
    Mix_FreeChunk(chunk);
    return ReportOnce(path, "sound skipped", Mix_GetError());
  }
  const int length_ms = LengthMs(chunk);
  if (flags & media::SND_ASYNC) {
    current_ = chunk;
    close_due_ = clock_.Now() + length_ms + kDrainMs;
    return;
  }
  // Most of the sound in one sleep, then short looks until the device has
  // played it; a device that stops consuming cannot hold the program much
  // longer than the sound itself.
  const Millis start = clock_.Now();
  const Millis give_up = start + length_ms + 2000;
  clock_.Sleep(length_ms);
  constexpr Millis kStepMs = 5;
  while (Mix_Playing(channel) && clock_.Now() < give_up) clock_.Sleep(kStepMs);
  Mix_HaltChannel(channel);
  Mix_FreeChunk(chunk);
  close_due_ = clock_.Now() + kDrainMs;
}

void SdlSound::Stop() {
  if (!open_) return;
  // A sound cut off mid-wave clicks; a few milliseconds of fade do not. The
  // chunk stays until the next sound or the close.
  Mix_FadeOutChannel(-1, kStopFadeMs);
  close_due_ = clock_.Now() + kStopFadeMs + kDrainMs;
}

void SdlSound::SetVolume(int percent) {
  volume_ = std::clamp(percent, 0, 100);
  if (open_) Mix_Volume(-1, volume_ * MIX_MAX_VOLUME / 100);
}

} // namespace backend
