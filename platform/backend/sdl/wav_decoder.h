// A WAV file's bytes decoded for the audio device: SDL's own reader (PCM of
// 8 to 32 bits, float, ADPCM, A-law and mu-law) and SDL's converter to
// signed 16-bit samples at the device's rate and channel count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace backend {

struct DeviceLayout {
  int rate = 44100;
  int channels = 2;
  constexpr long long BytesPerSecond() const { return (long long)rate * channels * 2; }
};

struct DecodedSound {
  bool ok = false;
  std::vector<std::int16_t> samples; // interleaved, in the device's layout
  std::string reason;                // why not, when !ok
};

// Refuses a sound that would take more than max_bytes decoded, from its
// header where it says its length, else from the decoded size before it is
// converted: a small file of a long, slow recording would grow many times over.
DecodedSound DecodeWav(std::string_view bytes, const DeviceLayout& device, std::size_t max_bytes);

// The reason given for a sound past max_bytes.
std::string TooLongReason(std::size_t max_bytes);

} // namespace backend
