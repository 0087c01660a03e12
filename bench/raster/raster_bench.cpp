// Whole-rectangle transfers of stage-sized bitmaps, each beside a memcpy of
// the same bytes measured in the same run: the ratios are what count.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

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

} // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("memcpy/600x400", Memcpy, 600, 400);
  benchmark::RegisterBenchmark("BitBlt/SRCCOPY/600x400", Blit, 32, SRCCOPY);
  benchmark::RegisterBenchmark("BitBlt/SRCAND/600x400", Blit, 32, SRCAND);
  benchmark::RegisterBenchmark("BitBlt/SRCPAINT/600x400", Blit, 32, SRCPAINT);
  benchmark::RegisterBenchmark("BitBlt/mask/600x400", Blit, 1, SRCCOPY);
  benchmark::RegisterBenchmark("memcpy/200x400", Memcpy, 200, 400);
  benchmark::RegisterBenchmark("StretchBlt/mirrored/200x400", Mirrored);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
