// Shared by the raster tests: a fixture that proves no object outlives a
// test, small canvases, and pixel comparisons that name the first mismatch.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <ostream>
#include <random>

#include "platform/gdi/gdi.h"

namespace gdi {

inline void PrintTo(const LiveObjects& l, std::ostream* os) {
  *os << "{dcs " << l.dcs << ", bitmaps " << l.bitmaps << ", brushes " << l.brushes << ", icons " << l.icons
      << ", fonts " << l.fonts << "}";
}

class RasterTest : public ::testing::Test {
protected:
  void SetUp() override { before_ = CountLiveObjects(); }
  void TearDown() override { EXPECT_EQ(CountLiveObjects(), before_) << "objects left alive by the test"; }

private:
  LiveObjects before_;
};

// The header of an uncompressed bottom-up device-independent bitmap.
inline BITMAPINFO DibHeader(int width, int height, WORD bits_per_pixel) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = bits_per_pixel;
  return info;
}

// A memory context holding a bitmap of its own: 1 or 32 bits a pixel, or a
// 24-bit section.
class Canvas {
public:
  Canvas(int width, int height, int bits_per_pixel) : width(width), height(height) {
    dc = CreateCompatibleDC(nullptr);
    if (bits_per_pixel == 24) {
      const BITMAPINFO info = DibHeader(width, height, 24);
      void* bits = nullptr;
      bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    } else {
      bitmap = CreateBitmap(width, height, 1, UINT(bits_per_pixel), nullptr);
    }
    previous = SelectObject(dc, bitmap);
  }
  ~Canvas() {
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void Fill(const std::function<COLORREF(int, int)>& colour) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) SetPixelV(dc, x, y, colour(x, y));
  }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }

  const int width, height;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
};

// Every pixel of the canvas against the expected colour; names the first mismatch.
inline ::testing::AssertionResult PixelsAre(const Canvas& canvas, const std::function<COLORREF(int, int)>& expected) {
  for (int y = 0; y < canvas.height; ++y)
    for (int x = 0; x < canvas.width; ++x) {
      const COLORREF want = expected(x, y), got = canvas.At(x, y);
      if (want != got) {
        char text[96];
        std::snprintf(text, sizeof text, "first differing pixel (%d, %d): got 0x%06X, expected 0x%06X", x, y,
                      unsigned(got), unsigned(want));
        return ::testing::AssertionFailure() << text;
      }
    }
  return ::testing::AssertionSuccess();
}

// Deterministic noise: random colours, or black and white for monochrome.
inline std::function<COLORREF(int, int)> Noise(unsigned seed, bool mono) {
  auto table = std::make_shared<std::vector<COLORREF>>();
  std::mt19937 rng(seed);
  for (int i = 0; i < 4096; ++i) {
    const COLORREF c = rng() & 0xFFFFFF;
    table->push_back(mono ? ((c & 1) ? RGB(255, 255, 255) : 0) : c);
  }
  return [table](int x, int y) { return (*table)[std::size_t(x * 131 + y * 977) % table->size()]; };
}

} // namespace gdi
