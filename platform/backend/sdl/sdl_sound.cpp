#include "platform/backend/sdl/sdl_sound.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "platform/diag/diagnostics.h"
#include "platform/io/limits.h"
#include "platform/io/read_file.h"

namespace backend {

namespace {

// The device's lock for as long as it lives; no lock while no device.
class DeviceLock {
public:
  explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) {
    if (device_) SDL_LockAudioDevice(device_);
  }
  ~DeviceLock() {
    if (device_) SDL_UnlockAudioDevice(device_);
  }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

private:
  SDL_AudioDeviceID device_;
};

int GainOf(int percent) { return percent * SoundVoice::kUnity / 100; }

// Ends the backend's wait, so speech handed over by another thread starts
// now rather than at the next input. Fails harmlessly without SDL's events.
void WakeTheWait() {
  SDL_Event wake{};
  wake.type = SDL_USEREVENT;
  SDL_PushEvent(&wake);
}

} // namespace

SdlSound::~SdlSound() {
  if (device_open()) CloseDevice();
}

void SdlSound::ReportOnce(const std::string& where, const std::string& what, const std::string& why) {
  if (reported_.insert(where).second) diag::Report(where, what, why);
}

void SdlSound::Fill(void* self, std::uint8_t* stream, int length) {
  auto* sound = static_cast<SdlSound*>(self);
  auto* out = reinterpret_cast<std::int16_t*>(stream);
  const std::size_t count = std::size_t(length) / sizeof(std::int16_t);
  sound->voice_.Render(out, count);
  sound->speech_.MixInto(out, count);
}

bool SdlSound::OpenDevice() {
  if (device_open()) return true;
  if (device_failed_) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    device_failed_ = true;
    ReportOnce("audio", "no audio output; sounds are skipped", SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kLayout.rate;
  want.format = AUDIO_S16SYS;
  want.channels = Uint8(kLayout.channels);
  want.samples = 1024;
  want.callback = &SdlSound::Fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to what the hardware takes, so the
  // callback always writes the layout the sounds were decoded to.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    device_failed_ = true;
    ReportOnce("audio", "no audio device; sounds are skipped", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  voice_.SetGain(GainOf(volume_));
  speech_.SetGain(GainOf(volume_));
  device_ = device;
  // Left paused until Play has given the voice its sound: the first buffer
  // the device asks for is the sound's beginning, not silence before it.
  return true;
}

void SdlSound::CloseDevice() {
  // Closing waits for the callback's thread to end; the voices are ours after.
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  Halt();
  speech_.Halt();
  // The whole subsystem: some drivers keep a thread of their own that wakes
  // while it is initialised.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  close_due_ = kForever;
}

void SdlSound::Halt() {
  std::vector<std::int16_t> done;
  {
    const DeviceLock lock(device_);
    done = voice_.Halt();
  }
}

bool SdlSound::Playing() const {
  const DeviceLock lock(device_);
  return voice_.playing() || speech_.playing();
}

bool SdlSound::speech_playing() const {
  const DeviceLock lock(device_);
  return speech_.playing();
}

SdlSound::VoiceState SdlSound::voice_state() const {
  const DeviceLock lock(device_);
  return {voice_.playing(), voice_.fading(), voice_.gain()};
}

void SdlSound::CloseIfSilent() {
  if (!device_open()) {
    close_due_ = kForever;
    return;
  }
  // A device that plays slower than the clock still holds the sound.
  if (Playing()) {
    close_due_ = clock_.Now() + kDrainMs;
    return;
  }
  CloseDevice();
}

void SdlSound::Play(const std::string& path, unsigned flags) {
  if (device_open()) {
    Halt();
    close_due_ = clock_.Now() + kDrainMs;
  }
  // Read through the same door as every other file: a FIFO or a device
  // behind the name cannot hold the program, an endless one cannot fill it.
  DecodedSound sound;
  {
    const io::FileBytes file = io::ReadFile(path, io::limits::kSoundFileBytes);
    if (!file.ok) return ReportOnce(path, "sound skipped", file.reason);
    if (file.bytes.empty()) return ReportOnce(path, "sound skipped", "an empty file");
    if (device_failed_) return;
    sound = DecodeWav(file.bytes, kLayout, kDecodedSoundBytes);
  }
  if (!sound.ok) return ReportOnce(path, "sound skipped", sound.reason);
  if (sound.samples.empty() || !OpenDevice()) return;
  const int length_ms = int((long long)sound.samples.size() * 2 * 1000 / kLayout.BytesPerSecond());
  {
    const DeviceLock lock(device_);
    sound.samples = voice_.Start(std::move(sound.samples), kLayout.channels);
  }
  SDL_PauseAudioDevice(device_, 0);
  sound.samples = {};
  if (flags & media::SND_ASYNC) {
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
  while (Playing() && clock_.Now() < give_up) clock_.Sleep(kStepMs);
  Halt();
  close_due_ = clock_.Now() + kDrainMs;
}

void SdlSound::Stop() {
  if (!device_open()) return;
  // A sound cut off mid-wave clicks; a few milliseconds of fade do not. The
  // samples stay until the next sound or the close.
  {
    const DeviceLock lock(device_);
    voice_.FadeOut(kLayout.rate * kStopFadeMs / 1000);
  }
  close_due_ = clock_.Now() + kStopFadeMs + kDrainMs;
}

void SdlSound::SetVolume(int percent) {
  volume_ = std::clamp(percent, 0, 100);
  const DeviceLock lock(device_);
  voice_.SetGain(GainOf(volume_));
  speech_.SetGain(GainOf(volume_));
}

void SdlSound::PlaySpeech(std::string wav) {
  {
    const std::lock_guard<std::mutex> lock(mail_mutex_);
    mail_wav_ = std::move(wav);
    mail_stop_ = false;
  }
  WakeTheWait();
}

void SdlSound::StopSpeech() {
  {
    const std::lock_guard<std::mutex> lock(mail_mutex_);
    mail_wav_.reset();
    mail_stop_ = true;
  }
  WakeTheWait();
}

void SdlSound::TakeSpeech() {
  std::optional<std::string> wav;
  bool stop = false;
  {
    const std::lock_guard<std::mutex> lock(mail_mutex_);
    wav = std::exchange(mail_wav_, std::nullopt);
    stop = std::exchange(mail_stop_, false);
  }
  if (stop && device_open()) {
    const DeviceLock lock(device_);
    speech_.FadeOut(kLayout.rate * kStopFadeMs / 1000);
  }
  if (!wav || device_failed_) return;
  DecodedSound sound = DecodeWav(*wav, kLayout, kDecodedSoundBytes);
  wav.reset();
  if (!sound.ok) return ReportOnce("speech", "synthesised speech skipped", sound.reason);
  if (sound.samples.empty() || !OpenDevice()) return;
  const Millis length_ms = Millis(sound.samples.size()) * 2 * 1000 / kLayout.BytesPerSecond();
  {
    const DeviceLock lock(device_);
    sound.samples = speech_.Start(std::move(sound.samples), kLayout.channels);
  }
  SDL_PauseAudioDevice(device_, 0);
  close_due_ = std::max(close_due_ == kForever ? 0 : close_due_, clock_.Now() + length_ms + kDrainMs);
}

} // namespace backend
