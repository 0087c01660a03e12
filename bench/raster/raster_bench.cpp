// Whole-rectangle transfers of stage-sized bitmaps, each beside a memcpy of
// the same bytes measured in the same run: the ratios are what count. And
// the enlargement that presents one typed character (18 x 20 pixels of a
// window at 2x and 3x) beside a memcpy of each of its enlarged rows: a
// small rectangle, where the cost of each call shows.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/backend/enlarge.h"
#include "platform/gdi/gdi.h"

namespace {

using namespace gdi;

// A memory context with a bitmap of random pixels.
struct Surface {
  Surface(int width, int height, UINT bits_per_pixel) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(width, height, 1, bits_per_pixel, nullptr);
    previous = SelectObject(dc, bitmap);
    const BitmapView view = ViewBitmap(bitmap);
    std::mt19937 rng(7);
    for (int y = 0; y < view.height; ++y) {
      BYTE* row = view.row0 + std::ptrdiff_t(y) * view.stride;
      for (int i = 0; i < view.stride; ++i) row[i] = BYTE(rng());
    }
    if (bits_per_pixel == 32) { // keep pixels 0x00RRGGBB, some of them the key colour
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          auto* p = reinterpret_cast<std::uint32_t*>(view.row0 + std::ptrdiff_t(y) * view.stride) + x;
          *p = (x / 7 + y) % 3 ? *p & 0xFFFFFF : 0xFF0080;
        }
    }
  }
  ~Surface() {
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ previous;
};

void Memcpy(benchmark::State& state, int width, int height) {
  const std::size_t bytes = std::size_t(width) * height * 4;
  std::vector<char> a(bytes, 1), b(bytes, 2);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

// A whole 600 x 400 colour bitmap into a colour one, or into a monochrome
// mask (pixels of the source's background colour become 1).
void Blit(benchmark::State& state, UINT dest_bits, DWORD rop) {
  Surface src(600, 400, 32), dest(600, 400, dest_bits);
  SetBkColor(src.dc, RGB(255, 0, 128));
  for (auto _ : state) {
    BitBlt(dest.dc, 0, 0, 600, 400, src.dc, 0, 0, rop);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * 600 * 400 * 4);
}

void Mirrored(benchmark::State& state) {
  Surface src(200, 400, 32), dest(200, 400, 32);
  for (auto _ : state) {
    StretchBlt(dest.dc, 199, 0, -200, 400, src.dc, 0, 0, 200, 400, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * 200 * 400 * 4);
}

// A typed character's rectangle of a 640 x 480 window into the window's
// picture at `scale`; or (`baseline`) the same bytes as one memcpy a row.
void EnlargeSmall(benchmark::State& state, int scale, bool baseline) {
  constexpr int kW = 640, kH = 480;
  constexpr backend::Rect kChar{100, 300, 18, 20};
  std::vector<std::uint32_t> window(std::size_t(kW) * kH), picture(window.size() * std::size_t(scale * scale));
  std::mt19937 rng(7);
  for (std::uint32_t& p : window) p = rng() & 0xFFFFFF;
  const int stride = kW * scale * 4, row_bytes = kChar.width * scale * 4;
  std::uint32_t* at = picture.data() + std::size_t(kChar.y * scale) * std::size_t(kW * scale) + kChar.x * scale;
  for (auto _ : state) {
    if (baseline)
      for (int y = 0; y < kChar.height * scale; ++y)
        std::memcpy(reinterpret_cast<char*>(at) + std::ptrdiff_t(y) * stride,
                    window.data() + std::size_t(kChar.y + y % kChar.height) * kW + kChar.x, std::size_t(row_bytes));
    else backend::EnlargeRect(window.data(), kW * 4, kChar, scale, at, stride);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * row_bytes * kChar.height * scale);
}

} // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("memcpy/600x400", Memcpy, 600, 400);
  benchmark::RegisterBenchmark("BitBlt/SRCCOPY/600x400", Blit, 32, SRCCOPY);
  benchmark::RegisterBenchmark("BitBlt/SRCAND/600x400", Blit, 32, SRCAND);
  benchmark::RegisterBenchmark("BitBlt/SRCPAINT/600x400", Blit, 32, SRCPAINT);
  benchmark::RegisterBenchmark("BitBlt/mask/600x400", Blit, 1, SRCCOPY);
  benchmark::RegisterBenchmark("memcpy/200x400", Memcpy, 200, 400);
  benchmark::RegisterBenchmark("StretchBlt/mirrored/200x400", Mirrored);
  for (int scale : {2, 3}) {
    const std::string at = "/scale" + std::to_string(scale);
    benchmark::RegisterBenchmark(("memcpy/small" + at).c_str(), EnlargeSmall, scale, true);
    benchmark::RegisterBenchmark(("EnlargeRect/small" + at).c_str(), EnlargeSmall, scale, false);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
