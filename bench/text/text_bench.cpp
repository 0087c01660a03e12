// The message window types one character at a time: a code-page conversion
// and one DrawText into the 569 x 81 text surface, followed by a refresh
// that copies the whole surface. The character must cost no more than a few
// such copies, so it is measured against a memcpy of the surface in the same
// run (counter "vs_memcpy"; the goal is at most 4).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codepage/cp932.h"
#include "platform/gdi/gdi.h"

namespace {

using namespace gdi;
constexpr int kWidth = 569, kHeight = 81;
constexpr std::u16string_view kLine = u"「こんにちは、＠さん。今日はいい天気ですね」ABCxyz ｱｲｳ▼";

struct Surface {
  Surface() {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
    old_bitmap = SelectObject(dc, bitmap);
    font = CreateFont({"ＭＳ ゴシック", 12});
    old_font = SelectObject(dc, font);
    SetTextColor(dc, RGB(64, 64, 64));
    SetBkMode(dc, TRANSPARENT);
    PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
  }
  ~Surface() {
    SelectObject(dc, old_font);
    SelectObject(dc, old_bitmap);
    DeleteObject(font);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // One character of the typewriter effect, in cell i of row 0.
  void Type(std::size_t i) {
    std::string bytes = codepage::Encode932Unit(kLine[i % kLine.size()]);
    RECT rect{LONG(i % 35) * 16, 0, 561, 81};
    DrawText(dc, bytes.c_str(), -1, &rect, 0);
  }
  HDC dc;
  HBITMAP bitmap;
  HFONT font;
  HGDIOBJ old_bitmap, old_font;
};

template <class F>
double SecondsFor(int rounds, F&& f) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) f(i);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TypeCharacterVsMemcpy(benchmark::State& state) {
  Surface surface;
  for (std::size_t i = 0; i < kLine.size(); ++i) surface.Type(i); // glyphs into the cache
  std::vector<std::uint32_t> from(kWidth * kHeight, 0x00FFFFFF), to(kWidth * kHeight);
  constexpr int kRounds = 64;
  double typed = 0, copied = 0;
  std::size_t next = 0;
  for (auto _ : state) {
    copied += SecondsFor(kRounds, [&](int) {
      std::memcpy(to.data(), from.data(), from.size() * sizeof from[0]);
      benchmark::DoNotOptimize(to.data());
      benchmark::ClobberMemory();
    });
    typed += SecondsFor(kRounds, [&](int) { surface.Type(next++); });
  }
  state.counters["vs_memcpy"] = typed / copied;
  state.counters["char_ns"] = typed / (double(state.iterations()) * kRounds) * 1e9;
  state.counters["memcpy_ns"] = copied / (double(state.iterations()) * kRounds) * 1e9;
}
BENCHMARK(BM_TypeCharacterVsMemcpy);

} // namespace

BENCHMARK_MAIN();
