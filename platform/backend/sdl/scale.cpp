#include "platform/backend/sdl/scale.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace backend {
namespace {

// A whole number from 1 to kMaxScale ("2", " 3 ", "2.0"), else 0.
int WholeScale(const char* text) {
  if (!text) return 0;
  char* end = nullptr;
  double value = std::strtod(text, &end);
  if (end == text) return 0;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0') return 0;
  if (!(value >= 1 && value <= kMaxScale) || value != static_cast<int>(value)) return 0;
  return static_cast<int>(value);
}

} // namespace

int ChoosePresentationScale(const ScaleSources& s) {
  if (int forced = WholeScale(s.lumina_scale)) return forced;
  for (const char* desktop : {s.gdk_scale, s.qt_scale_factor}) {
    if (int scale = WholeScale(desktop)) return scale;
  }
  for (float dpi : {s.xft_dpi, s.dpi}) {
    if (!(dpi > 0)) continue;
    const int scale = static_cast<int>(dpi / 96 + 0.5f);
    return std::clamp(scale, 1, kMaxScale);
  }
  return 1;
}

void EnlargeRect(const std::uint32_t* src, int src_stride_bytes, Rect r, int scale, std::uint32_t* dst,
                 int dst_stride_bytes) {
  const auto* src_bytes = reinterpret_cast<const unsigned char*>(src);
  auto* dst_bytes = reinterpret_cast<unsigned char*>(dst);
  const std::size_t row_bytes = static_cast<std::size_t>(r.width) * scale * sizeof(std::uint32_t);
  if (scale == 1) {
    for (int y = 0; y < r.height; ++y) {
      std::memcpy(dst_bytes + static_cast<std::ptrdiff_t>(y) * dst_stride_bytes,
                  src_bytes + static_cast<std::ptrdiff_t>(r.y + y) * src_stride_bytes + r.x * sizeof(std::uint32_t),
                  row_bytes);
    }
    return;
  }
  for (int y = 0; y < r.height; ++y) {
    const auto* in =
        reinterpret_cast<const std::uint32_t*>(src_bytes + static_cast<std::ptrdiff_t>(r.y + y) * src_stride_bytes) +
        r.x;
    auto* first =
        reinterpret_cast<std::uint32_t*>(dst_bytes + static_cast<std::ptrdiff_t>(y) * scale * dst_stride_bytes);
    std::uint32_t* out = first;
    for (int x = 0; x < r.width; ++x) {
      for (int k = 0; k < scale; ++k) *out++ = in[x];
    }
    // The other rows of this band are copies of the first.
    for (int k = 1; k < scale; ++k) {
      std::memcpy(dst_bytes + (static_cast<std::ptrdiff_t>(y) * scale + k) * dst_stride_bytes, first, row_bytes);
    }
  }
}

} // namespace backend
