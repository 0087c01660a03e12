/*
 * Turns the program's sound calls into records on the virtual clock instead of audio. Sound calls
 * go to one list without locking, while speech may come from another thread and so keeps its own
 * mutex and carries no time.
 */
#include "platform/backend/headless_sound.h"

#include <algorithm>

namespace backend {

void HeadlessSound::Play(const std::string& path, unsigned flags) {
  const int ms = media::WavDurationMs(path);
  const Millis now = clock_.Now();
  Call c;
  c.at = now;
  c.path = path;
  c.flags = flags;
  c.duration_ms = ms;
  calls_.push_back(std::move(c));
  playing_until_ = now + ms;
  // Sleeping comes last because it runs the idle hook, which can then already see this call
  // recorded. A synchronous 500 ms sound started at 1000 returns at 1500, when playing() is false
  // again.
  if (!(flags & media::SND_ASYNC)) clock_.Sleep(ms);
}

void HeadlessSound::Stop() {
  Call c;
  c.kind = Call::Kind::Stop;
  c.at = clock_.Now();
  calls_.push_back(std::move(c));
  playing_until_ = 0;
}

void HeadlessSound::SetVolume(int percent) {
  // Asking for 150 leaves volume() at 100, but the record keeps 150.
  volume_ = std::clamp(percent, 0, 100);
  Call c;
  c.kind = Call::Kind::SetVolume;
  c.at = clock_.Now();
  c.volume = percent;
  calls_.push_back(std::move(c));
}

void HeadlessSound::PlaySpeech(std::string wav) {
  const std::lock_guard<std::mutex> lock(speech_mutex_);
  speech_played_.push_back(std::move(wav));
}

void HeadlessSound::StopSpeech() {
  const std::lock_guard<std::mutex> lock(speech_mutex_);
  ++speech_stops_;
}

std::vector<std::string> HeadlessSound::speech_played() const {
  const std::lock_guard<std::mutex> lock(speech_mutex_);
  return speech_played_;
}

int HeadlessSound::speech_stops() const {
  const std::lock_guard<std::mutex> lock(speech_mutex_);
  return speech_stops_;
}

std::vector<HeadlessSound::Call> HeadlessSound::plays() const {
  std::vector<Call> out;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out),
               [](const Call& c) { return c.kind == Call::Kind::Play; });
  return out;
}

} // namespace backend
