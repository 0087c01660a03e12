// Writes the same tiny story for each player measured side by side: one
// background, one sprite, one 40-character message, then a wait for the
// reader. Words and pictures are our own, drawn here.
//
//   peers_story OUT    writes OUT/ours (dat/ img/), OUT/onscripter (0.txt and
//                      pictures; the script adds a font) and OUT/renpy (game/)
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/codepage/cp932.h"
#include "platform/io/utf.h"
#include "platform/media/png_writer.h"
#include "script/syntax.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBackW = 600, kBackH = 400;
constexpr int kSpriteW = 200, kSpriteH = 400;
constexpr std::uint32_t kKey = 0xFF0080; // the players' shared key colour, RGB

// Forty characters, split in two lines of twenty where a player wants lines.
constexpr std::u16string_view kLine1 = u"夜明け前の港に白い灯がともり、遠い鐘の音";
constexpr std::u16string_view kLine2 = u"が静かに波の上を渡り、朝を呼んでいった。";
constexpr std::u16string_view kSpeaker = u"灯守";
static_assert(kLine1.size() + kLine2.size() == 40);

SDL_Surface* NewSurface(int w, int h) { return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888); }

void Put(SDL_Surface* s, int x, int y, std::uint32_t argb) {
  static_cast<std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = argb;
}

// A harbour at dawn: a graded sky, a sun low over the sea, rows of waves.
SDL_Surface* Background() {
  SDL_Surface* s = NewSurface(kBackW, kBackH);
  for (int y = 0; y < kBackH; ++y)
    for (int x = 0; x < kBackW; ++x) {
      std::uint32_t r = 40 + y * 150 / kBackH, g = 50 + y * 90 / kBackH, b = 120 + y * 60 / kBackH;
      const int dx = x - 430, dy = y - 230;
      if (dx * dx + dy * dy < 45 * 45) r = 255, g = 220, b = 160;
      if (y > 260) {
        r = 30, g = 60 + (y - 260) / 4, b = 110;
        if (((x + y * 3) / 22) % 5 == 0) r = 200, g = 210, b = 230;
      }
      Put(s, x, y, 0xFF000000u | r << 16 | g << 8 | b);
    }
  return s;
}

// A standing figure on the key colour: a head, a coat, a lantern.
// with_alpha: the key colour becomes transparent (for players that read alpha).
SDL_Surface* Sprite(bool with_alpha) {
  SDL_Surface* s = NewSurface(kSpriteW, kSpriteH);
  for (int y = 0; y < kSpriteH; ++y)
    for (int x = 0; x < kSpriteW; ++x) {
      std::uint32_t rgb = kKey;
      const int hx = x - 100, hy = y - 90;
      if (hx * hx + hy * hy < 32 * 32) rgb = 0xF0D0B0;
      const int half = 30 + (y - 120) / 4;
      if (y >= 120 && y < 390 && x > 100 - half && x < 100 + half) rgb = (y / 8) % 2 ? 0x304878 : 0x283F6A;
      const int lx = x - 160, ly = y - 250;
      if (lx * lx + ly * ly < 14 * 14) rgb = 0xFFE070;
      const bool transparent = rgb == kKey;
      Put(s, x, y, (with_alpha && transparent ? 0u : 0xFF000000u) | rgb);
    }
  return s;
}

bool SaveBmp24(SDL_Surface* s, const fs::path& path) {
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_BGR24, 0);
  const bool ok = rgb && SDL_SaveBMP(rgb, path.c_str()) == 0;
  SDL_FreeSurface(rgb);
  return ok;
}

// Surfaces of 32-bit pixels have no padding: rows of 0xAARRGGBB words.
bool SavePng(SDL_Surface* s, const fs::path& path) {
  return media::WritePngFile(path.string(), static_cast<const std::uint32_t*>(s->pixels), s->w, s->h,
                             media::PngChannels::Rgba)
      .empty();
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return bool(out);
}

std::string Utf8(std::u16string_view s) { return io::Utf16ToUtf8(s); }

bool WriteOurs(const fs::path& dir, SDL_Surface* back, SDL_Surface* sprite) {
  fs::create_directories(dir / "dat");
  fs::create_directories(dir / "img");
  fs::create_directories(dir / "snd");
  constexpr int kBackground = 1, kSprite = 1;
  // The message's layout: balloon position, one ignored character, then
  // speaker and lines separated by commas.
  const std::u16string lines[] = {
      u"3 " + io::Utf8ToUtf16(std::to_string(kBackground)),
      u"B " + io::Utf8ToUtf16(std::to_string(kSprite)),
      u"6 " + io::Utf8ToUtf16(std::to_string(kSprite)),
      u"8 1," + std::u16string(kSpeaker) + u"," + std::u16string(kLine1) + u"," + std::u16string(kLine2),
  };
  std::string script;
  for (const std::u16string& l : lines) script += codepage::Encode932(l) + "\r\n";
  return WriteFile(dir / "dat" / script::ChapterFileName(0), script) &&
         SaveBmp24(back, dir / "img" / script::BackgroundFileName(kBackground)) &&
         SaveBmp24(sprite, dir / "img" / script::SpriteFileName(kSprite));
}

bool WriteOnscripter(const fs::path& dir, SDL_Surface* back, SDL_Surface* sprite) {
  fs::create_directories(dir);
  // ":l;" takes the sprite's top-left colour (our key colour) as transparent;
  // "\" waits for a click at the end of the page.
  const std::u16string script = u"*define\r\ngame\r\n*start\r\nbg \"back.bmp\",1\r\nld c,\":l;sprite.bmp\",1\r\n" +
                                std::u16string(kSpeaker) + u"「" + std::u16string(kLine1) + std::u16string(kLine2) +
                                u"」\\\r\nend\r\n";
  return WriteFile(dir / "0.txt", codepage::Encode932(script)) && SaveBmp24(back, dir / "back.bmp") &&
         SaveBmp24(sprite, dir / "sprite.bmp");
}

bool WriteRenpy(const fs::path& dir, SDL_Surface* back, SDL_Surface* sprite_alpha) {
  fs::create_directories(dir / "game" / "images");
  // The same window size as ours; straight into the story, no main menu.
  const std::string script = "init python:\n"
                             "    config.screen_width = 605\n"
                             "    config.screen_height = 521\n"
                             "    config.window_title = 'peers'\n"
                             "define keeper = Character('" +
                             Utf8(kSpeaker) +
                             "')\n"
                             "label main_menu:\n"
                             "    return\n"
                             "label start:\n"
                             "    scene back\n"
                             "    show sprite\n"
                             "    keeper \"" +
                             Utf8(kLine1) + Utf8(kLine2) +
                             "\"\n"
                             "    return\n";
  return WriteFile(dir / "game" / "script.rpy", script) && SavePng(back, dir / "game" / "images" / "back.png") &&
         SavePng(sprite_alpha, dir / "game" / "images" / "sprite.png");
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
    return 2;
  }
  const fs::path out = argv[1];
  SDL_Surface* back = Background();
  SDL_Surface* sprite = Sprite(false);
  SDL_Surface* sprite_alpha = Sprite(true);
  const bool ok = back && sprite && sprite_alpha && WriteOurs(out / "ours", back, sprite) &&
                  WriteOnscripter(out / "onscripter", back, sprite) && WriteRenpy(out / "renpy", back, sprite_alpha);
  SDL_FreeSurface(back);
  SDL_FreeSurface(sprite);
  SDL_FreeSurface(sprite_alpha);
  if (!ok) {
    std::fprintf(stderr, "peers_story: cannot write the stories into %s\n", out.c_str());
    return 1;
  }
  return 0;
}
