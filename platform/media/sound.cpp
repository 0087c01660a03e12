#include "platform/media/sound.h"

#include <SDL.h>
#include <SDL_mixer.h> // types and signatures only: the library is loaded at the first sound
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <type_traits>

namespace media {
namespace {

std::uint32_t Le32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24);
}

// SDL2_mixer pulls in a dozen codec libraries; a program that never plays a
// sound should not map them, so the mixer is opened on first use.
struct Mixer {
  decltype(&Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&Mix_QuerySpec) QuerySpec = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_LoadWAV) LoadWAV = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&Mix_PlayChannel) PlayChannel = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_Playing) Playing = nullptr;
};

// The table, or nullptr with why set when the library or one of its
// functions is missing. Loaded once per process and never closed: the mixer's
// audio callback may run until the last device closes.
const Mixer* LoadMixer(std::string& why) {
  static const auto loaded = [] {
    struct {
      Mixer mixer;
      std::string error; // empty when every function was found
    } r;
    constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";
    void* lib = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* e = dlerror();
      r.error = e ? e : kLibrary;
      return r;
    }
    const auto bind = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
      if (!fn && r.error.empty()) r.error = std::string(kLibrary) + ": no " + name;
    };
    bind(r.mixer.OpenAudio, "Mix_OpenAudio");
    bind(r.mixer.QuerySpec, "Mix_QuerySpec");
    bind(r.mixer.CloseAudio, "Mix_CloseAudio");
    bind(r.mixer.LoadWAV, "Mix_LoadWAV");
    bind(r.mixer.FreeChunk, "Mix_FreeChunk");
    bind(r.mixer.PlayChannel, "Mix_PlayChannel");
    bind(r.mixer.HaltChannel, "Mix_HaltChannel");
    bind(r.mixer.Playing, "Mix_Playing");
    if (!r.error.empty()) dlclose(lib);
    return r;
  }();
  why = loaded.error;
  return loaded.error.empty() ? &loaded.mixer : nullptr;
}

} // namespace

int WavDurationMs(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char riff[12];
  if (!in.read(riff, 12) || std::string_view(riff, 4) != "RIFF" || std::string_view(riff + 8, 4) != "WAVE") return 0;
  in.seekg(0, std::ios::end);
  const std::uint64_t file_size = std::uint64_t(in.tellg());
  in.seekg(12);
  std::uint32_t byte_rate = 0;
  for (;;) {
    char chunk[8];
    if (!in.read(chunk, 8)) return 0;
    const std::uint64_t size = Le32(chunk + 4);
    const std::uint64_t at = std::uint64_t(in.tellg());
    const std::string_view id(chunk, 4);
    if (id == "fmt ") {
      char fmt[16];
      if (size < 16 || !in.read(fmt, 16)) return 0;
      byte_rate = Le32(fmt + 8);
    } else if (id == "data") {
      if (byte_rate == 0) return 0;
      // A cut-off file plays only the bytes it holds.
      const std::uint64_t bytes = std::min(size, file_size > at ? file_size - at : 0);
      return int(std::min<std::uint64_t>((bytes * 1000 + byte_rate - 1) / byte_rate, INT32_MAX));
    }
    in.seekg(std::streamoff(at + size + (size & 1))); // chunks are padded to even sizes
    if (!in) return 0;
  }
}

// ---- MixerSound ---------------------------------------------------------------

struct MixerSound::State {
  std::function<void(int ms)> sleep;
  const Mixer* mix = nullptr; // set once the device is open
  bool tried_open = false;
  bool open = false;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_Chunk* current = nullptr; // the asynchronous sound that may still play
  std::set<std::string> reported;

  void ReportOnce(const std::string& what, const std::string& why) {
    if (reported.insert(what).second) std::fprintf(stderr, "sound %s: %s\n", what.c_str(), why.c_str());
  }

  bool EnsureOpen() {
    if (tried_open) return open;
    tried_open = true;
    std::string why;
    const Mixer* loaded = LoadMixer(why);
    if (!loaded) {
      ReportOnce("device", "no audio device: " + why);
      return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      ReportOnce("device", std::string("no audio: ") + SDL_GetError());
      return false;
    }
    if (loaded->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      ReportOnce("device", std::string("no audio device: ") + Mix_GetError());
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    loaded->QuerySpec(&frequency, &format, &channels);
    mix = loaded;
    open = true;
    return true;
  }

  void StopCurrent() {
    mix->HaltChannel(-1);
    if (current) mix->FreeChunk(current);
    current = nullptr;
  }

  int LengthMs(const Mix_Chunk* chunk) const {
    const long long bytes_per_second = (long long)frequency * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    return bytes_per_second > 0 ? int(chunk->alen * 1000LL / bytes_per_second) : 0;
  }
};

MixerSound::MixerSound(std::function<void(int ms)> sleep) : state_(std::make_unique<State>()) {
  state_->sleep = sleep ? std::move(sleep) : [](int ms) { SDL_Delay(Uint32(ms)); };
}

MixerSound::~MixerSound() {
  if (!state_->open) return;
  state_->StopCurrent();
  state_->mix->CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerSound::Play(const std::string& path, unsigned flags) {
  State& s = *state_;
  if (!s.EnsureOpen()) return;
  s.StopCurrent();
  const Mixer& mix = *s.mix;
  Mix_Chunk* chunk = mix.LoadWAV(path.c_str());
  if (!chunk) return s.ReportOnce(path, std::string("cannot be played: ") + Mix_GetError());
  const int channel = mix.PlayChannel(-1, chunk, 0);
  if (channel < 0) {
    mix.FreeChunk(chunk);
    return s.ReportOnce(path, std::string("cannot be played: ") + Mix_GetError());
  }
  if (flags & SND_ASYNC) {
    s.current = chunk;
    return;
  }
  // Wait in small steps; a device that stops consuming cannot hold the
  // program much longer than the sound itself.
  constexpr int kStepMs = 10;
  const int limit_ms = s.LengthMs(chunk) + 2000;
  for (int waited = 0; mix.Playing(channel) && waited < limit_ms; waited += kStepMs) s.sleep(kStepMs);
  mix.HaltChannel(channel);
  mix.FreeChunk(chunk);
}

// ---- RecordingSound ---------------------------------------------------------------

RecordingSound::RecordingSound(std::function<void(int ms)> advance) : advance_(std::move(advance)) {}

void RecordingSound::Play(const std::string& path, unsigned flags) {
  const int ms = WavDurationMs(path);
  calls_.push_back({path, flags, ms});
  if (!(flags & SND_ASYNC) && advance_) advance_(ms);
}

} // namespace media
