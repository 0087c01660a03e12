#include "platform/backend/sdl/sdl_sound.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/diag/diagnostics.h"
#include "platform/io/limits.h"
#include "platform/io/read_file.h"

namespace backend {

namespace {

int GainOf(int percent) { return percent * SoundVoice::kUnity / 100; }

// Ends the backend's wait, so speech handed over by another thread starts
// now rather than at the next input. Fails harmlessly without SDL's events.
void WakeTheWait() {
  SDL_Event wake{};
  wake.type = SDL_USEREVENT;
  SDL_PushEvent(&wake);
}

} // namespace

SdlSound::SdlSound(Backend& clock, std::unique_ptr<AudioDevice> device) : clock_(clock), device_(std::move(device)) {}

SdlSound::~SdlSound() {
  AskForDevice(false);
  // At the end the program may wait: SDL's audio must be let go before SDL.
  if (server_.joinable()) server_.join();
}

void SdlSound::ReportOnce(const std::string& where, const std::string& what, const std::string& why) {
  if (reported_.insert(where).second) diag::Report(where, what, why);
}

void SdlSound::Fill(void* self, std::uint8_t* stream, int length) {
  auto* sound = static_cast<SdlSound*>(self);
  auto* out = reinterpret_cast<std::int16_t*>(stream);
  const std::size_t count = std::size_t(length) / sizeof(std::int16_t);
  const std::lock_guard<std::mutex> lock(sound->voices_mutex_);
  sound->voice_.Render(out, count);
  sound->speech_.MixInto(out, count);
}

bool SdlSound::AskForDevice(bool open) {
  if (device_failed_) return false;
  std::unique_lock<std::mutex> lock(device_mutex_);
  want_open_ = open;
  if (serving_ || open == open_) return true;
  // The thread before has said it is done; it only has to return.
  if (server_.joinable()) server_.join();
  serving_ = true;
  server_ = std::thread(&SdlSound::ServeDevice, this);
  return true;
}

void SdlSound::ServeDevice() {
  std::unique_lock<std::mutex> lock(device_mutex_);
  while (want_open_ != open_ && !device_failed_) {
    const bool open = want_open_;
    lock.unlock();
    std::optional<std::string> why;
    if (open) why = device_->Open(kLayout, &SdlSound::Fill, this);
    else device_->Close();
    lock.lock();
    if (why) {
      failure_ = std::move(why);
      device_failed_ = true;
      WakeTheWait(); // to be said there
    } else {
      open_ = open;
    }
  }
  serving_ = false;
  device_settled_.notify_all();
}

bool SdlSound::WaitForDevice(int ms) {
  {
    std::unique_lock<std::mutex> lock(device_mutex_);
    if (!device_settled_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !serving_; })) return false;
    // It has said it is done: it only has to return.
    if (server_.joinable()) server_.join();
  }
  ReportDeviceFailure();
  return true;
}

void SdlSound::ReportDeviceFailure() {
  std::optional<std::string> why;
  {
    const std::lock_guard<std::mutex> lock(device_mutex_);
    why = std::exchange(failure_, std::nullopt);
  }
  if (!why) return;
  ReportOnce("audio", "sounds are skipped", *why);
  // What was started for the missing device is not waited for.
  Halt();
  const std::lock_guard<std::mutex> lock(voices_mutex_);
  speech_.Halt();
}

void SdlSound::Halt() {
  std::vector<std::int16_t> done;
  {
    const std::lock_guard<std::mutex> lock(voices_mutex_);
    done = voice_.Halt();
  }
}

bool SdlSound::Playing() const {
  const std::lock_guard<std::mutex> lock(voices_mutex_);
  return voice_.playing() || speech_.playing();
}

bool SdlSound::speech_playing() const {
  const std::lock_guard<std::mutex> lock(voices_mutex_);
  return speech_.playing();
}

SdlSound::VoiceState SdlSound::voice_state() const {
  const std::lock_guard<std::mutex> lock(voices_mutex_);
  return {voice_.playing(), voice_.fading(), voice_.gain()};
}

void SdlSound::CloseIfSilent() {
  ReportDeviceFailure();
  close_due_ = kForever;
  if (device_failed_) return;
  // A device that plays slower than the clock still holds the sound.
  if (Playing()) {
    close_due_ = clock_.Now() + kDrainMs;
    return;
  }
  // The finished sounds' samples go now, not with the device.
  Halt();
  {
    std::vector<std::int16_t> done;
    const std::lock_guard<std::mutex> lock(voices_mutex_);
    done = speech_.Halt();
  }
  AskForDevice(false);
}

void SdlSound::Play(const std::string& path, unsigned flags) {
  ReportDeviceFailure();
  if (close_due_ != kForever) {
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
  if (sound.samples.empty()) return;
  const int length_ms = int((long long)sound.samples.size() * 2 * 1000 / kLayout.BytesPerSecond());
  {
    // The device plays the voice from its first buffer on: it opens playing.
    const std::lock_guard<std::mutex> lock(voices_mutex_);
    sound.samples = voice_.Start(std::move(sound.samples), kLayout.channels);
  }
  sound.samples = {};
  if (!AskForDevice(true)) return Halt();
  close_due_ = clock_.Now() + length_ms + kDrainMs;
  if (flags & media::SND_ASYNC) return;
  // A synchronous sound holds the program anyway: it waits for the device,
  // so a missing one returns at once, and a server that never answers
  // cannot hold it long.
  if (!WaitForDevice(kOpenWaitMs) || device_failed_) {
    ReportDeviceFailure();
    return Halt();
  }
  // Most of the sound in one sleep, then short looks until the device has
  // played it; a device that stops consuming cannot hold the program much
  // longer than the sound itself.
  const Millis start = clock_.Now();
  const Millis give_up = start + length_ms + 2000;
  clock_.Sleep(length_ms);
  constexpr Millis kStepMs = 5;
  while (voice_state().playing && clock_.Now() < give_up) clock_.Sleep(kStepMs);
  Halt();
  close_due_ = clock_.Now() + kDrainMs;
}

void SdlSound::Stop() {
  if (close_due_ == kForever) return;
  // A sound cut off mid-wave clicks; a few milliseconds of fade do not. The
  // samples stay until the next sound or the close.
  {
    const std::lock_guard<std::mutex> lock(voices_mutex_);
    voice_.FadeOut(kLayout.rate * kStopFadeMs / 1000);
  }
  close_due_ = clock_.Now() + kStopFadeMs + kDrainMs;
}

void SdlSound::SetVolume(int percent) {
  volume_ = std::clamp(percent, 0, 100);
  const std::lock_guard<std::mutex> lock(voices_mutex_);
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
  ReportDeviceFailure();
  if (stop) {
    const std::lock_guard<std::mutex> lock(voices_mutex_);
    speech_.FadeOut(kLayout.rate * kStopFadeMs / 1000);
  }
  if (!wav || device_failed_) return;
  DecodedSound sound = DecodeWav(*wav, kLayout, kDecodedSoundBytes);
  wav.reset();
  if (!sound.ok) return ReportOnce("speech", "synthesised speech skipped", sound.reason);
  if (sound.samples.empty()) return;
  const Millis length_ms = Millis(sound.samples.size()) * 2 * 1000 / kLayout.BytesPerSecond();
  {
    const std::lock_guard<std::mutex> lock(voices_mutex_);
    sound.samples = speech_.Start(std::move(sound.samples), kLayout.channels);
  }
  if (!AskForDevice(true)) return;
  close_due_ = std::max(close_due_ == kForever ? 0 : close_due_, clock_.Now() + length_ms + kDrainMs);
}

} // namespace backend
