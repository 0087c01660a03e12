/*
 * Works out how long a WAV plays from its headers, without reading the samples. ParseDuration
 * walks the chunks through a read_at callback, so one parser serves both an open file and bytes in
 * memory. The format chunk has to come before the data chunk, because its byte rate turns the data
 * size into time; what cannot be parsed gives 0.
 */
#include "platform/media/sound.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/io/read_file.h"

namespace media {
namespace {

std::uint32_t Le32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24);
}

// read_at(offset, out, n) is true when it filled out with n bytes.
template <class ReadAt>
int ParseDuration(ReadAt read_at, std::uint64_t file_size) {
  char riff[12];
  if (!read_at(0, riff, 12) || std::string_view(riff, 4) != "RIFF" || std::string_view(riff + 8, 4) != "WAVE") return 0;
  std::uint32_t byte_rate = 0;
  for (std::uint64_t at = 12;;) {
    char chunk[8];
    if (!read_at(at, chunk, 8)) return 0;
    const std::uint64_t size = Le32(chunk + 4);
    at += 8;
    const std::string_view id(chunk, 4);
    if (id == "fmt ") {
      char fmt[16];
      if (size < 16 || !read_at(at, fmt, 16)) return 0;
      byte_rate = Le32(fmt + 8);
    } else if (id == "data") {
      if (byte_rate == 0) return 0;
      // A cut-off file plays only the bytes it holds.
      const std::uint64_t bytes = std::min(size, file_size > at ? file_size - at : 0);
      // Rounded up, so the sound is never reported shorter than it is: 100 bytes at 8000 a second
      // are 12.5 ms and give 13.
      return int(std::min<std::uint64_t>((bytes * 1000 + byte_rate - 1) / byte_rate, INT32_MAX));
    }
    // A chunk of 5 bytes moves on by 6.
    at += size + (size & 1); // chunks are padded to even sizes
    if (at >= file_size) return 0;
  }
}

} // namespace

int WavDurationMs(const std::string& path) {
  std::string why;
  const int fd = io::OpenRegularFile(path, &why);
  if (fd < 0) return 0;
  const auto read_at = [fd](std::uint64_t at, char* out, std::size_t n) {
    return ::pread(fd, out, n, off_t(at)) == ssize_t(n);
  };
  struct stat st {};
  const int ms = ::fstat(fd, &st) == 0 ? ParseDuration(read_at, std::uint64_t(st.st_size)) : 0;
  ::close(fd);
  return ms;
}

int WavDurationMsOf(std::string_view bytes) {
  return ParseDuration(
      [bytes](std::uint64_t at, char* out, std::size_t n) {
        // The first test keeps the subtraction in the second from wrapping around.
        if (at > bytes.size() || n > bytes.size() - at) return false;
        std::memcpy(out, bytes.data() + at, n);
        return true;
      },
      bytes.size());
}

} // namespace media
