// WAV files made in a test: PCM of silence in any layout, with room for
// extra chunks and a data size that lies.
#pragma once

#include <string>

namespace test_support {

inline std::string WavLe16(unsigned v) { return {char(v & 0xFF), char((v >> 8) & 0xFF)}; }
inline std::string WavLe32(unsigned v) { return WavLe16(v & 0xFFFF) + WavLe16(v >> 16); }

// Extra chunks go between "fmt " and "data"; data_claimed, when not 0, is the
// size the data chunk's header claims.
inline std::string Wav(unsigned rate, unsigned channels, unsigned bits, unsigned data_bytes,
                       const std::string& extra = "", unsigned data_claimed = 0) {
  const unsigned block = channels * bits / 8;
  const std::string fmt = "fmt " + WavLe32(16) + WavLe16(1) + WavLe16(channels) + WavLe32(rate) +
                          WavLe32(rate * block) + WavLe16(block) + WavLe16(bits);
  const std::string data =
      "data" + WavLe32(data_claimed ? data_claimed : data_bytes) + std::string(data_bytes, bits == 8 ? '\x80' : '\0');
  const std::string body = "WAVE" + fmt + extra + data;
  return "RIFF" + WavLe32(unsigned(body.size())) + body;
}

} // namespace test_support
