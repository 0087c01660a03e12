// The player's hot paths on the headless backend, each beside a memcpy of
// the bytes it must at least touch, in the same run:
//   PlaceCharacter: work rebuilt from main and the background strip, a
//                   transparent draw, the strip back into main, its refresh
//                   and the pump; against one 600 x 400 stage (goal: within 3x).
//   ShowPicture/cached: a background shown again (the picture file read
//                   before); against one stage (goal: within 3x).
//   TypedCharacter: one character drawn into msg1 and msg1 refreshed; against
//                   msg1's 569 x 81 image (goal: within 4x).
//   TypedCharacter/scale2, /scale3: the same in a window presented at 2x and
//                   3x, its text drawn sharp (goal: within 2x TypedCharacter).
//   LoadSave/last_line: a save at the last waiting message of the longest
//                   shipped chapter read from its slot and loaded: the player
//                   opened, the lines before it run at once, the message
//                   shown with ▼ (goal: 50 ms or less); against the same at
//                   the chapter's first waiting message, LoadSave/first_line.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "draw/draw_effect.h"
#include "platform/backend/headless_backend.h"
#include "platform/forms/forms.h"
#include "platform/io/paths.h"
#include "platform/io/text_file.h"
#include "platform/io/user_data.h"
#include "platform/media/png_writer.h"
#include "player/form1.h"
#include "player/save_point.h"
#include "saves/save_slots.h"
#include "state/module1.h"

namespace {

constexpr std::uint32_t kKeyPixel = 0xFF0080; // RGB(255, 0, 128) as 0x00RRGGBB

// A 0x00RRGGBB picture: a textured figure inside an ellipse, key colour
// around it (about 40 % of a sprite).
media::Picture MakePicture(int width, int height, double outside) {
  std::vector<std::uint32_t> p(std::size_t(width) * std::size_t(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double dx = (x - width / 2.0) / (width / 2.0), dy = (y - height / 2.0) / (height / 2.0);
      p[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
          dx * dx + dy * dy > outside ? kKeyPixel : (std::uint32_t(x * 5 % 256) << 16 | std::uint32_t(y % 256) << 8);
    }
  return media::Picture::FromBitmap(gdi::CreateBitmap(width, height, 1, 32, p.data()), width, height);
}

// A 4K screen, so that the player fits at 3x too.
struct ScaledBackend : backend::HeadlessBackend {
  explicit ScaledBackend(int scale) {
    SetScreenSize(3840, 2160);
    SetScale(scale);
  }
};

// A loaded player with a background and one preloaded sprite, no chapter,
// its windows presented at `scale`.
struct Player {
  ScaledBackend backend;
  forms::Application app{backend};
  player::Form1 form;
  explicit Player(int scale) : backend(scale) {
    DrawEffect::mask_color = gdi::RGB(255, 0, 128);
    DrawEffect::mask_mode = -1;
    form.Show();
    form.tm_Start.set_enabled(false);
    form.back.LoadPicture(MakePicture(600, 400, 100.0));
    form.chara[0].LoadPicture(MakePicture(200, 400, 0.75));
    Module1::sprite_ids[0] = 1;
    Module1::sprite_last = 0;
    form.ShowBackground(-1);
  }
  ~Player() { form.Unload(); }
};

// One player at a time, made again when a benchmark asks for another scale;
// the last lives to the end of the process.
Player& Shared(int scale = 1) {
  static Player* p = nullptr;
  static int made_at = 0;
  if (!p || made_at != scale) {
    delete p;
    p = new Player(scale);
    made_at = scale;
  }
  return *p;
}

void PlaceCharacter(benchmark::State& state) {
  Player& p = Shared();
  int slot = 5;
  for (auto _ : state) {
    p.form.PlaceCharacter(slot, slot == 6 ? -1 : 1);
    slot = slot == 7 ? 5 : slot + 1;
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * 600 * 400 * 4);
}
BENCHMARK(PlaceCharacter);

// An application folder holding one 600 x 400 background, as the shipped
// pictures are stored: a PNG with smooth shading and some grain.
struct PictureFolder {
  std::string root;
  PictureFolder() {
    char pattern[] = "/tmp/ln_player_bench_XXXXXX";
    root = mkdtemp(pattern);
    std::filesystem::create_directories(root + "/img");
    std::vector<std::uint32_t> pixels(600 * 400);
    std::uint32_t grain = 12345;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 600; ++x) {
        grain = grain * 1103515245u + 12345u;
        pixels[std::size_t(y) * 600 + std::size_t(x)] =
            std::uint32_t(std::uint8_t(x * 255 / 600 + (grain >> 28))) << 16 | std::uint32_t(y * 255 / 400) << 8 |
            std::uint32_t(std::uint8_t(128 + (grain >> 29)));
      }
    media::WritePngFile(root + "/img/back01", pixels.data(), 600, 400);
  }
  ~PictureFolder() { std::filesystem::remove_all(root); }
};

void ShowPictureCached(benchmark::State& state) {
  static PictureFolder folder;
  io::SetAppFolder(folder.root);
  Player& p = Shared();
  p.form.ShowBackground(1); // the first showing reads the file
  for (auto _ : state) p.form.ShowBackground(1);
  state.SetBytesProcessed(std::int64_t(state.iterations()) * 600 * 400 * 4);
}
BENCHMARK(ShowPictureCached)->Name("ShowPicture/cached");

void TypedCharacter(benchmark::State& state, int scale) {
  Player& p = Shared(scale);
  const std::u16string text = u"メッセージはこのように表示されます";
  std::size_t i = 0;
  int x = 0, top = 0;
  for (auto _ : state) {
    p.form.TypeCharacter(text[i], x, top);
    i = (i + 1) % text.size();
    x += 16;
    if (x > 560) {
      x = 0;
      top = (top + 18) % 90;
      if (top == 0) p.form.msg1.Cls();
    }
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * 569 * 81 * 4);
}
BENCHMARK_CAPTURE(TypedCharacter, scale1, 1)->Name("TypedCharacter");
BENCHMARK_CAPTURE(TypedCharacter, scale2, 2)->Name("TypedCharacter/scale2");
BENCHMARK_CAPTURE(TypedCharacter, scale3, 3)->Name("TypedCharacter/scale3");

// The shipped story's longest chapter and the line of its last waiting
// message, found by reading it as the player does.
struct LongestChapter {
  int chapter = 0, lines = 0, first_message = 0, last_message = 0;
  LongestChapter() {
    for (int c = 0; c <= 5; ++c) {
      io::FileChannels files;
      if (!files.FileOpen(1, std::string(LN_APP_DIR) + "/dat/s0" + std::to_string(c))) continue;
      int n = 0, first = 0, last = 0;
      while (!files.FileEof(1)) {
        const std::u16string line = files.LineInput(1);
        ++n;
        if (line.empty() || line[0] != u'8') continue;
        if (!first) first = n;
        last = n;
      }
      if (n > lines) *this = LongestChapter(c, n, first, last);
    }
  }
  LongestChapter(int c, int n, int first, int last) : chapter(c), lines(n), first_message(first), last_message(last) {}
};

void LoadSave(benchmark::State& state, bool last_line) {
  static const LongestChapter longest;
  // Saves and settings of its own, never the user's.
  static const PictureFolder folder;
  io::SetUserDataFolder(folder.root + "/data");
  io::SetSettingsFolder(folder.root + "/config");
  io::SetAppFolder(LN_APP_DIR);
  Module1::message_speed = 3;
  Module1::WriteChapterNo(5);
  saves::SaveData save;
  save.chapter = longest.chapter;
  save.line = last_line ? longest.last_message : longest.first_message;
  save.name1 = u"セラン";
  save.name2 = u"ミロウ";
  save.chapter_file = *saves::IdentityOf(std::string(LN_APP_DIR) + "/dat/s0" + std::to_string(longest.chapter));
  saves::WriteSlot(1, save, {});
  Player& p = Shared();
  p.form.Unload();
  for (auto _ : state) {
    const saves::SlotInfo info = saves::ReadSlot(1, 5);
    player::PrepareLoad(p.form, info.data);
    p.form.Show();
    p.form.tm_Start.set_enabled(false);
    p.form.OpenChapter(Module1::chapter_no);
    if (!p.form.lbl_Next.visible()) {
      state.SkipWithError("the save's message did not show");
      break;
    }
    state.PauseTiming();
    p.form.Unload();
    state.ResumeTiming();
  }
  p.form.Show();
  p.form.tm_Start.set_enabled(false);
  io::SetUserDataFolder("");
  io::SetSettingsFolder("");
  state.counters["line"] = save.line;
}
BENCHMARK_CAPTURE(LoadSave, first_line, false)->Name("LoadSave/first_line")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadSave, last_line, true)->Name("LoadSave/last_line")->Unit(benchmark::kMillisecond);

void Memcpy(benchmark::State& state, std::size_t bytes) {
  std::vector<std::uint8_t> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}
BENCHMARK_CAPTURE(Memcpy, stage_600x400, std::size_t(600) * 400 * 4)->Name("memcpy/stage_600x400");
BENCHMARK_CAPTURE(Memcpy, msg1_569x81, std::size_t(569) * 81 * 4)->Name("memcpy/msg1_569x81");

} // namespace

BENCHMARK_MAIN();
