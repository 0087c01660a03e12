// Japanese speech synthesised by Open JTalk, where it is installed with a
// dictionary and a voice (it reads kanji by their Japanese readings, where
// speech-dispatcher's usual voice spells them out). open_jtalk is run with
// fixed arguments, as a program and never through a shell; the text goes
// to it in a file, as data. The WAV it writes plays through the program's
// own sound (media::SoundService::PlaySpeech), so the volume applies. Its
// calls block; they are for a SpeechQueue's worker.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/backend/speech_queue.h"
#include "platform/media/sound.h"

namespace backend {

struct OpenJTalkInstall {
  std::string program, dictionary, voice;
};

// Where the pieces are looked for: Debian's places by default.
struct OpenJTalkPlaces {
  std::string search_path;                                             // PATH's form; empty: $PATH
  std::string dictionary = "/var/lib/mecab/dic/open-jtalk/naist-jdic"; // holds sys.dic
  std::string voices = "/usr/share/hts-voice";                         // */*.htsvoice, the first by name
};

// All three, or nullopt with why saying what is missing.
std::optional<OpenJTalkInstall> FindOpenJTalk(const OpenJTalkPlaces& places, std::string* why);

class OpenJTalkEngine final : public SpeechEngine {
public:
  // The longest one synthesis may take; then open_jtalk is killed.
  static constexpr int kSynthesisMs = 10000;

  OpenJTalkEngine(OpenJTalkInstall install, media::SoundService& sound);
  ~OpenJTalkEngine() override; // removes its working folder
  OpenJTalkEngine(const OpenJTalkEngine&) = delete;
  OpenJTalkEngine& operator=(const OpenJTalkEngine&) = delete;

  // Makes a private working folder for the text and the sound.
  bool Connect(std::string* why, std::string* remark) override;
  bool Say(const std::string& utf8, const std::function<bool()>& cancelled, int* heard_ms, std::string* why) override;
  bool Silence(std::string* why) override;
  // Kills open_jtalk if it runs.
  void Abort() override;
  int answer_ms() const override { return kSynthesisMs + 1000; }

  // open_jtalk reads one line at a time and would write a sound for each:
  // the lines of a message are joined with "、", control characters dropped.
  static std::string OneLine(const std::string& utf8);

private:
  // false with why when it could not run, failed, or ran out of time; true
  // when it succeeded or the reader moved on (then *cancelled_out).
  bool Synthesise(const std::function<bool()>& cancelled, bool* cancelled_out, std::string* why);

  OpenJTalkInstall install_;
  media::SoundService& sound_;
  std::string folder_;
  std::mutex child_lock_; // Abort against the reaping: never a pid already reused
  pid_t child_ = -1;
  std::atomic<bool> aborted_{false};
};

// Open JTalk where FindOpenJTalk finds it, otherwise the fallback engine
// (speech-dispatcher), chosen as the service is reached.
class OpenJTalkOrElse final : public SpeechEngine {
public:
  using Maker = std::function<std::unique_ptr<SpeechEngine>()>;
  OpenJTalkOrElse(media::SoundService& sound, Maker fallback, OpenJTalkPlaces places = {});

  bool Connect(std::string* why, std::string* remark) override;
  bool Say(const std::string& utf8, const std::function<bool()>& cancelled, int* heard_ms, std::string* why) override {
    return chosen_->Say(utf8, cancelled, heard_ms, why);
  }
  bool Silence(std::string* why) override { return chosen_->Silence(why); }
  void Close() override {
    if (chosen_) chosen_->Close();
  }
  void Abort() override;
  int answer_ms() const override;
  // Which was chosen: "open_jtalk", "fallback", or "" before Connect.
  const char* chosen() const { return chosen_name_; }

private:
  media::SoundService& sound_;
  Maker fallback_;
  OpenJTalkPlaces places_;
  mutable std::mutex lock_; // chosen_ is set on the worker, read by Abort's thread
  std::unique_ptr<SpeechEngine> chosen_;
  const char* chosen_name_ = "";
};

} // namespace backend
