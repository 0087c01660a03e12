// The sound card as SdlSound uses it: opened playing, fed by a callback on
// the device's own thread, and closed. SdlSound calls Open and Close only on
// a thread of its own, never the program's: both talk to the sound server
// and may take tens of milliseconds. A test puts a slow stand-in here.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend/sdl/wav_decoder.h"

namespace backend {

class AudioDevice {
public:
  // Writes `length` bytes of samples at `stream`; called from the device's thread.
  using Fill = void (*)(void* user, std::uint8_t* stream, int length);

  virtual ~AudioDevice() = default;
  // Opens the device in `layout`, already asking `fill` for samples. Nothing
  // when it is open, otherwise the reason it cannot be.
  virtual std::optional<std::string> Open(DeviceLayout layout, Fill fill, void* user) = 0;
  // Closes it; `fill` is not called again once this returns.
  virtual void Close() = 0;
};

// SDL's audio: the device with SDL's audio subsystem, which is let go at the
// close, since some drivers keep a thread of their own that wakes while it
// is initialised.
std::unique_ptr<AudioDevice> MakeSdlAudioDevice();

} // namespace backend
