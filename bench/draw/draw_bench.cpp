// The stage's two transparent draws (a 600 x 400 event picture, a mirrored
// 200 x 400 sprite), a stretched draw, an edge-mask draw and every mask
// effect on the stage, beside SDL's colour-key blit and a plain memcpy of the
// destination's pixels, all in one run, so that the ratios hold on any
// machine. Goals: each one-pass entry within 3x memcpy of its destination's
// bytes, the raster-path entries within 10x.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "draw/bitmap_paths.h"
#include "draw/draw_effect.h"
#include "draw/fused_effects.h"
#include "draw/working_parts.h"

namespace {

using DrawEffect::detail::Obj;

constexpr std::uint32_t kKeyPixel = 0xFF0080; // RGB(255, 0, 128) as 0x00RRGGBB

// 0x00RRGGBB pixels: a textured figure with key-coloured pixels outside an
// ellipse, so that the key forms one blob around it. `outside` sets the
// ellipse's size: larger values leave more key colour.
std::vector<std::uint32_t> MakePixels(int width, int height, double outside) {
  std::vector<std::uint32_t> p(std::size_t(width) * std::size_t(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double dx = (x - width / 2.0) / (width / 2.0), dy = (y - height / 2.0) / (height / 2.0);
      const bool key = dx * dx + dy * dy > outside;
      p[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
          key ? kKeyPixel
              : (std::uint32_t(x * 7 % 256) << 16 | std::uint32_t(y * 3 % 256) << 8 | std::uint32_t((x ^ y) & 255));
    }
  return p;
}

// The event picture keeps about 10 % key colour in its corners, the sprite
// about 40 % around its figure.
std::vector<std::uint32_t> EventPixels() { return MakePixels(600, 400, 1.25); }
std::vector<std::uint32_t> SpritePixels() { return MakePixels(200, 400, 0.75); }

double KeyShare(const std::vector<std::uint32_t>& p) {
  std::size_t n = 0;
  for (std::uint32_t v : p) n += v == kKeyPixel;
  return double(n) / double(p.size());
}

// A 600 x 400 stage context and a picture bitmap.
struct Stage {
  explicit Stage(const std::vector<std::uint32_t>& pixels, int width, int height) {
    DrawEffect::mask_color = gdi::RGB(255, 0, 128);
    DrawEffect::mask_mode = -1;
    dc = gdi::CreateCompatibleDC(nullptr);
    stage = gdi::CreateCompatibleBitmap(nullptr, 600, 400);
    previous = gdi::SelectObject(dc, Obj(stage));
    gdi::PatBlt(dc, 0, 0, 600, 400, gdi::WHITENESS);
    picture = gdi::CreateBitmap(width, height, 1, 32, pixels.data());
  }
  ~Stage() {
    gdi::SelectObject(dc, previous);
    gdi::DeleteObject(Obj(stage));
    gdi::DeleteObject(Obj(picture));
    gdi::DeleteDC(dc);
  }
  DrawEffect::PictureRef ref() const { return {DrawEffect::PICTYPE_BITMAP, Obj(picture)}; }
  gdi::HDC dc;
  gdi::HBITMAP stage, picture;
  gdi::HGDIOBJ previous;
};

void BM_Draw_Event(benchmark::State& state) {
  Stage s(EventPixels(), 600, 400);
  state.counters["key_share"] = KeyShare(EventPixels());
  for (auto _ : state) {
    DrawEffect::DrawPictureTransparent(s.dc, 0, 0, 600, 400, s.ref());
    benchmark::ClobberMemory();
  }
}

void BM_Draw_Sprite(benchmark::State& state) {
  Stage s(SpritePixels(), 200, 400);
  state.counters["key_share"] = KeyShare(SpritePixels());
  for (auto _ : state) {
    DrawEffect::DrawPictureTransparent(s.dc, 400, 0, -200, 400, s.ref());
    benchmark::ClobberMemory();
  }
}

// The whole-rectangle raster path, for reference.
void BM_Raster_Sprite(benchmark::State& state) {
  Stage s(SpritePixels(), 200, 400);
  DrawEffect::detail::BitmapGeometry g;
  DrawEffect::detail::PlanBitmapDraw(s.ref().handle, -200, 400, &g);
  for (auto _ : state) {
    DrawEffect::detail::DrawBitmapStepwise(s.dc, 400, 0, g, s.ref().handle);
    benchmark::ClobberMemory();
  }
}

void BM_Raster_Event(benchmark::State& state) {
  Stage s(EventPixels(), 600, 400);
  DrawEffect::detail::BitmapGeometry g;
  DrawEffect::detail::PlanBitmapDraw(s.ref().handle, 600, 400, &g);
  for (auto _ : state) {
    DrawEffect::detail::DrawBitmapStepwise(s.dc, 0, 0, g, s.ref().handle);
    benchmark::ClobberMemory();
  }
}

// A 300 x 200 picture stretched to the whole stage.
void BM_Draw_Stretched(benchmark::State& state) {
  const std::vector<std::uint32_t> pixels = MakePixels(300, 200, 1.25);
  Stage s(pixels, 300, 200);
  state.counters["key_share"] = KeyShare(pixels);
  for (auto _ : state) {
    DrawEffect::DrawPictureTransparent(s.dc, 0, 0, 600, 400, s.ref());
    benchmark::ClobberMemory();
  }
}

// A sprite whose transparent area is the background around its figure,
// drawn again and again as the stage draws its sprites: its mask is found at
// the first draw and kept. `changed` writes a pixel of the picture before
// each draw (the same colour again), so that every draw finds the mask anew.
void EdgeMask(benchmark::State& state, bool changed) {
  Stage s(SpritePixels(), 200, 400);
  gdi::HDC picture_dc = gdi::CreateCompatibleDC(nullptr);
  gdi::HGDIOBJ previous = gdi::SelectObject(picture_dc, Obj(s.picture));
  const gdi::COLORREF corner = gdi::GetPixel(picture_dc, 0, 0);
  DrawEffect::mask_mode = 0;
  for (auto _ : state) {
    if (changed) gdi::SetPixelV(picture_dc, 0, 0, corner);
    DrawEffect::DrawPictureTransparent(s.dc, 400, 0, 200, 400, s.ref());
    benchmark::ClobberMemory();
  }
  DrawEffect::mask_mode = -1;
  gdi::SelectObject(picture_dc, previous);
  gdi::DeleteDC(picture_dc);
}
void BM_Draw_EdgeMask(benchmark::State& state) { EdgeMask(state, false); }
void BM_Draw_EdgeMaskChanged(benchmark::State& state) { EdgeMask(state, true); }

// A mask effect on the whole stage, holding an event picture; `fused` false
// runs the raster steps instead, for reference.
template <class Effect>
void MaskEffect(benchmark::State& state, Effect effect, bool fused) {
  Stage s(EventPixels(), 600, 400);
  Stage source(SpritePixels(), 200, 400);
  DrawEffect::DrawPictureTransparent(s.dc, 0, 0, 600, 400, s.ref());
  gdi::BitBlt(source.dc, 0, 0, 600, 400, s.dc, 0, 0, gdi::SRCCOPY);
  DrawEffect::detail::UseFusedPaths(fused);
  for (auto _ : state) {
    effect(s.dc, source.dc);
    benchmark::ClobberMemory();
  }
  DrawEffect::detail::UseFusedPaths(true);
}

// TintGray turns the stage grey, black with the default effect colour, at
// its first run: this entry puts the picture back before each run (outside
// the timing), so that the grey levels come from its textured pixels.
void BM_TintGray_FreshPicture(benchmark::State& state) {
  Stage s(EventPixels(), 600, 400);
  Stage saved(EventPixels(), 600, 400);
  DrawEffect::DrawPictureTransparent(s.dc, 0, 0, 600, 400, s.ref());
  gdi::BitBlt(saved.dc, 0, 0, 600, 400, s.dc, 0, 0, gdi::SRCCOPY);
  for (auto _ : state) {
    state.PauseTiming();
    gdi::BitBlt(s.dc, 0, 0, 600, 400, saved.dc, 0, 0, gdi::SRCCOPY);
    state.ResumeTiming();
    DrawEffect::TintGray(s.dc, 0, 0, 600, 400);
    benchmark::ClobberMemory();
  }
}

void RegisterMaskEffects() {
  using Fn = void (*)(gdi::HDC, gdi::HDC);
  static const std::pair<const char*, Fn> effects[] = {
      {"FillKeyColor", [](gdi::HDC d, gdi::HDC) { DrawEffect::FillKeyColor(d, 0, 0, 600, 400); }},
      {"ShadeCheckerboard", [](gdi::HDC d, gdi::HDC) { DrawEffect::ShadeCheckerboard(d, 0, 0, 600, 400); }},
      {"BlendEffectColor", [](gdi::HDC d, gdi::HDC) { DrawEffect::BlendEffectColor(d, 0, 0, 600, 400); }},
      {"TintGray", [](gdi::HDC d, gdi::HDC) { DrawEffect::TintGray(d, 0, 0, 600, 400); }},
      {"ShadePattern0", [](gdi::HDC d, gdi::HDC) { DrawEffect::ShadePattern(d, 0, 0, 600, 400, 0); }},
      {"ShadePattern1", [](gdi::HDC d, gdi::HDC) { DrawEffect::ShadePattern(d, 0, 0, 600, 400, 1); }},
      {"ShadePattern2", [](gdi::HDC d, gdi::HDC) { DrawEffect::ShadePattern(d, 0, 0, 600, 400, 2); }},
      {"CrossFade", [](gdi::HDC d, gdi::HDC src) { DrawEffect::CrossFade(d, 0, 0, 600, 400, src, 0, 0, 128); }},
      {"DrawInverted", [](gdi::HDC d, gdi::HDC) { DrawEffect::DrawInverted(d, 0, 0, 600, 400); }},
      {"DrawDisabled", [](gdi::HDC d, gdi::HDC) { DrawEffect::DrawDisabled(d, 0, 0, 600, 400); }},
      {"DrawHalftoneShape", [](gdi::HDC d, gdi::HDC) { DrawEffect::DrawHalftoneShape(d, 0, 0, 600, 400); }},
  };
  for (const auto& [name, fn] : effects) {
    const Fn f = fn;
    benchmark::RegisterBenchmark((std::string("MaskEffect/") + name + "/600x400").c_str(), [f](benchmark::State& st) {
      MaskEffect(st, f, true);
    })->Unit(benchmark::kMicrosecond);
  }
  for (const auto& [name, fn] : effects) {
    const Fn f = fn;
    benchmark::RegisterBenchmark((std::string("MaskEffect_raster_path/") + name + "/600x400").c_str(),
                                 [f](benchmark::State& st) { MaskEffect(st, f, false); })
        ->Unit(benchmark::kMicrosecond);
  }
}

SDL_Surface* SurfaceOf(const std::vector<std::uint32_t>& pixels, int width, int height) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  for (int y = 0; y < height; ++y)
    std::memcpy(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch,
                pixels.data() + std::size_t(y) * std::size_t(width), std::size_t(width) * 4);
  return s;
}

void SdlColourKey(benchmark::State& state, const std::vector<std::uint32_t>& pixels, int width, int height, bool rle) {
  SDL_Surface* src = SurfaceOf(pixels, width, height);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, 600, 400, 32, SDL_PIXELFORMAT_RGB888);
  SDL_FillRect(dst, nullptr, 0xFFFFFF);
  SDL_SetColorKey(src, SDL_TRUE, SDL_MapRGB(src->format, 255, 0, 128));
  if (rle) SDL_SetSurfaceRLE(src, 1);
  SDL_Rect at{600 - width, 0, width, height};
  SDL_BlitSurface(src, nullptr, dst, &at); // an RLE surface encodes on its first blit
  for (auto _ : state) {
    SDL_Rect r = at;
    SDL_BlitSurface(src, nullptr, dst, &r);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}

void BM_Sdl_Event(benchmark::State& state) { SdlColourKey(state, EventPixels(), 600, 400, false); }
void BM_Sdl_Sprite(benchmark::State& state) { SdlColourKey(state, SpritePixels(), 200, 400, false); }
void BM_SdlRle_Event(benchmark::State& state) { SdlColourKey(state, EventPixels(), 600, 400, true); }
void BM_SdlRle_Sprite(benchmark::State& state) { SdlColourKey(state, SpritePixels(), 200, 400, true); }

void Memcpy(benchmark::State& state, int width, int height) {
  std::vector<std::uint32_t> src = MakePixels(width, height, 1.0), dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * 4);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}
void BM_Memcpy_Event(benchmark::State& state) { Memcpy(state, 600, 400); }
void BM_Memcpy_Sprite(benchmark::State& state) { Memcpy(state, 200, 400); }

} // namespace

BENCHMARK(BM_Draw_Event)->Name("DrawPictureTransparent/600x400")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw_Sprite)->Name("DrawPictureTransparent/mirrored/200x400")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw_Stretched)->Name("DrawPictureTransparent/stretched/600x400")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw_EdgeMask)->Name("DrawPictureTransparent/edge_mask/200x400")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw_EdgeMaskChanged)
    ->Name("DrawPictureTransparent/edge_mask_changed/200x400")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raster_Event)->Name("DrawPictureTransparent_raster_path/600x400")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raster_Sprite)->Name("DrawPictureTransparent_raster_path/mirrored/200x400")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sdl_Event)->Name("SDL_BlitSurface_colorkey/600x400")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sdl_Sprite)->Name("SDL_BlitSurface_colorkey/200x400")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SdlRle_Event)->Name("SDL_BlitSurface_colorkey_rle/600x400")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SdlRle_Sprite)->Name("SDL_BlitSurface_colorkey_rle/200x400")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TintGray_FreshPicture)->Name("MaskEffect/TintGray/fresh_picture/600x400")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy_Event)->Name("memcpy/600x400")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy_Sprite)->Name("memcpy/200x400")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  RegisterMaskEffects();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
