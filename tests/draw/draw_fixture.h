// Small surfaces and pictures for the drawing-library tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "draw/draw_effect.h"
#include "draw/working_parts.h"
#include "platform/gdi/gdi.h"
#include "tests/support/fresh_process.h"

namespace drawtest {

using DrawEffect::detail::Obj;
using gdi::COLORREF;
using gdi::RGB;

constexpr COLORREF kKey = RGB(255, 0, 128);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(90, 90, 90);

// Pixels row by row.
using Pixels = std::vector<COLORREF>;

constexpr COLORREF kA = RGB(200, 0, 0);
constexpr COLORREF kB = RGB(0, 0, 200);
// 5 x 5: a ring of the background colour G, a figure ring F holding one
// key-coloured pixel, and an island of G in the middle.
constexpr COLORREF kG = RGB(0, 160, 0);
constexpr COLORREF kF = RGB(160, 80, 0);
inline const Pixels kIslandSprite = {
    kG, kG, kG,   kG, kG, //
    kG, kF, kKey, kF, kG, //
    kG, kF, kG,   kF, kG, //
    kG, kF, kF,   kF, kG, //
    kG, kG, kG,   kG, kG,
};

inline std::string Hex(COLORREF c) {
  std::ostringstream s;
  s << "RGB(" << int(gdi::GetRValue(c)) << ", " << int(gdi::GetGValue(c)) << ", " << int(gdi::GetBValue(c)) << ")";
  return s.str();
}

// A 32-bit memory context with its own bitmap: the destinations and sources.
class Canvas {
public:
  Canvas(int width, int height, COLORREF fill = kGrey) : width_(width), height_(height) {
    dc_ = gdi::CreateCompatibleDC(nullptr);
    bitmap_ = gdi::CreateCompatibleBitmap(nullptr, width, height);
    previous_ = gdi::SelectObject(dc_, Obj(bitmap_));
    Fill(fill);
  }
  Canvas(int width, int height, const Pixels& pixels) : Canvas(width, height) { Set(pixels); }
  ~Canvas() {
    gdi::SelectObject(dc_, previous_);
    gdi::DeleteObject(Obj(bitmap_));
    gdi::DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  gdi::HDC dc() const { return dc_; }
  gdi::HBITMAP bitmap() const { return bitmap_; }
  int width() const { return width_; }
  int height() const { return height_; }

  COLORREF At(int x, int y) const { return gdi::GetPixel(dc_, x, y); }
  void Put(int x, int y, COLORREF c) { gdi::SetPixelV(dc_, x, y, c); }
  void Fill(COLORREF c) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) Put(x, y, c);
  }
  void Set(const Pixels& pixels) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) Put(x, y, pixels[std::size_t(y * width_ + x)]);
  }
  Pixels Get() const {
    Pixels out;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) out.push_back(At(x, y));
    return out;
  }

private:
  int width_, height_;
  gdi::HDC dc_;
  gdi::HBITMAP bitmap_;
  gdi::HGDIOBJ previous_;
};

// A bitmap picture (type 1) of the given pixels, selected into nothing.
class Picture {
public:
  Picture(int width, int height, const Pixels& pixels) {
    std::vector<std::uint32_t> rows;
    for (COLORREF c : pixels)
      rows.push_back(std::uint32_t(gdi::GetRValue(c)) << 16 | std::uint32_t(gdi::GetGValue(c)) << 8 |
                     gdi::GetBValue(c));
    bitmap_ = gdi::CreateBitmap(width, height, 1, 32, rows.data());
  }
  ~Picture() { gdi::DeleteObject(Obj(bitmap_)); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  DrawEffect::PictureRef ref() const { return {DrawEffect::PICTYPE_BITMAP, Obj(bitmap_)}; }
  gdi::HBITMAP bitmap() const { return bitmap_; }

private:
  gdi::HBITMAP bitmap_;
};

// Compares two images of `width` columns and names the first differing pixel.
inline ::testing::AssertionResult SamePixels(const Pixels& actual, const Pixels& expected, int width) {
  if (actual.size() != expected.size())
    return ::testing::AssertionFailure() << "sizes differ: " << actual.size() << " vs " << expected.size();
  for (std::size_t i = 0; i < actual.size(); ++i)
    if (actual[i] != expected[i])
      return ::testing::AssertionFailure()
             << "first difference at (" << i % std::size_t(width) << ", " << i / std::size_t(width)
             << "): " << Hex(actual[i]) << ", expected " << Hex(expected[i]);
  return ::testing::AssertionSuccess();
}

// Sets the key-colour state of a running program and puts the start values
// back afterwards.
class DrawTest : public ::testing::Test {
protected:
  void SetUp() override {
    test_support::ResetToFreshProcess();
    DrawEffect::mask_color = kKey;
    DrawEffect::mask_mode = -1;
  }
  void TearDown() override { test_support::ResetToFreshProcess(); }
};

} // namespace drawtest
