#include "platform/backend/sdl/audio_device.h"

#include <SDL.h>

namespace backend {
namespace {

class SdlAudioDevice final : public AudioDevice {
public:
  ~SdlAudioDevice() override {
    if (device_) Close();
  }

  std::optional<std::string> Open(DeviceLayout layout, Fill fill, void* user) override {
    if (device_) return std::nullopt;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::string("no audio output: ") + SDL_GetError();
    SDL_AudioSpec want{};
    want.freq = layout.rate;
    want.format = AUDIO_S16SYS;
    want.channels = Uint8(layout.channels);
    want.samples = 1024;
    want.callback = fill;
    want.userdata = user;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to what the hardware takes, so the
    // callback always writes the layout the sounds were decoded to.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      std::string why = std::string("no audio device: ") + SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return why;
    }
    SDL_PauseAudioDevice(device_, 0);
    return std::nullopt;
  }

  void Close() override {
    if (!device_) return;
    // Waits for the callback's thread to end.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

private:
  SDL_AudioDeviceID device_ = 0;
};

} // namespace

std::unique_ptr<AudioDevice> MakeSdlAudioDevice() { return std::make_unique<SdlAudioDevice>(); }

} // namespace backend
