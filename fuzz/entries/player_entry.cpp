#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "fuzz/entries/common.h"
#include "fuzz/entries/entries.h"
#include "platform/backend/headless_backend.h"
#include "platform/codepage/cp932.h"
#include "platform/forms/forms.h"
#include "platform/gdi/gdi.h"
#include "platform/io/paths.h"
#include "platform/io/settings.h"
#include "platform/io/text_file.h"
#include "platform/media/picture.h"
#include "player/form1.h"
#include "player/services.h"
#include "state/module1.h"

namespace fuzz_entry {
namespace {

namespace fs = std::filesystem;

// Sounds are only looked at, never played.
class SilentSound : public media::SoundService {
public:
  void Play(const std::string& path, unsigned) override { Check(!path.empty(), "a sound without a path"); }
};

void WriteBmp(const fs::path& path, int w, int h, std::uint32_t rgb) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_BGR24);
  if (!s) Fail("cannot make a picture");
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb)));
  // A key-colour square, so that transparent draws have something to skip.
  SDL_Rect key{w / 4, h / 4, w / 2, h / 2};
  SDL_FillRect(s, &key, SDL_MapRGB(s->format, 255, 0, 128));
  SDL_SaveBMP(s, path.c_str());
  SDL_FreeSurface(s);
}

// A 32 x 32 icon: a disc in 32-bit colour with an AND mask.
void WriteIcon(const fs::path& path) {
  constexpr int kSide = 32;
  std::string b;
  auto put = [&b](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b += char((v >> (8 * i)) & 0xFF);
  };
  const std::uint32_t pixels = kSide * kSide * 4, mask = kSide * kSide / 8;
  put(0, 2), put(1, 2), put(1, 2);                                           // icon directory: one image
  put(kSide, 1), put(kSide, 1), put(0, 1), put(0, 1), put(1, 2), put(32, 2); // its entry
  put(40 + pixels + mask, 4), put(22, 4);
  put(40, 4), put(kSide, 4), put(kSide * 2, 4), put(1, 2), put(32, 2); // its bitmap header
  for (int i = 0; i < 6; ++i) put(0, 4);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const int dx = x - 16, dy = y - 16;
      put(dx * dx + dy * dy < 14 * 14 ? 0xFF3060C0u : 0u, 4);
    }
  for (std::uint32_t i = 0; i < mask; ++i) put(0, 1);
  std::ofstream(path, std::ios::binary) << b;
}

// What every input shares: an application folder with a few pictures and
// sounds (and names that are missing), a temporary settings store, and
// dialogs that answer at once.
struct Program {
  Program() {
    const fs::path root = TemporaryFolder("player");
    const fs::path app = root / "app";
    for (const char* sub : {"dat", "img", "snd", "art", "config"}) fs::create_directories(app / sub);
    WriteIcon(app / "art" / "huki.ico");
    WriteIcon(app / "art" / "icon.ico");
    WriteBmp(app / "img" / "back01", 600, 400, 0x204060);
    WriteBmp(app / "img" / "back02", 40, 30, 0x806020);
    WriteBmp(app / "img" / "sibent01", 600, 400, 0x406020);
    WriteBmp(app / "img" / "sibent02", 700, 500, 0x602040);
    for (const char* sprite : {"ed01", "ed02", "oa01", "sr01", "mw01", "ob01"})
      WriteBmp(app / "img" / sprite, 200, 400, 0x708090);
    WriteBmp(app / "img" / "ed03", 3, 900, 0x102030);
    std::ofstream(app / "img" / "ed04") << "not a picture";
    std::ofstream(app / "snd" / "chime.wav") << "RIFF";
    // A short chapter, in case a line's pumps ever open one.
    std::ofstream(app / "dat" / "s00") << "9 1,,text\r\n";
    io::SetAppFolder(app.string());
    io::SetSettingsFolder((root / "config").string());
    player::SetServices({
        .show_settings = [](forms::Window&) {},
        .ask_hero_name = [](std::int16_t hero,
                            forms::Window&) { (hero == 1 ? Module1::chara_nm : Module1::chara_nm2) = u"＠名＊"; },
        .sound = &sound,
    });
  }
  SilentSound sound;
};

Program& TheProgram() {
  static Program* program = new Program; // lives to the end: windows may still refer to it at exit
  return *program;
}

// Runs fn on a freshly loaded player in a fresh headless program (a virtual
// clock; the backend keeps a record of every window it made, so it lives
// for one input only), then proves the player closed cleanly.
void WithPlayer(const std::function<void(player::Form1&)>& fn) {
  TheProgram();
  const gdi::LiveObjects live = gdi::CountLiveObjects();
  {
    backend::HeadlessBackend backend;
    forms::Application application(backend);
    player::Form1 form;
    form.Show();
    // No timer may start reading behind the fuzzer's back.
    form.tm_Start.set_enabled(false);
    fn(form);
    form.Unload();
  }
  io::FileClose(player::kChapterChannel);
  media::ClearPictureCache(); // a second owner of every picture shown, by design
  Check(gdi::CountLiveObjects() == live, "the player left a platform object alive after it closed");
}

void DisarmTimers(player::Form1& form) {
  for (forms::Timer* t : {&form.tm_Start, &form.tm_Next, &form.tm_Wait, &form.tm_Auto}) t->set_enabled(false);
}

std::vector<std::string> SplitLines(std::string_view bytes, std::size_t most) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= bytes.size() && lines.size() < most; ++i) {
    if (i == bytes.size() || bytes[i] == '\r' || bytes[i] == '\n') {
      lines.emplace_back(bytes.substr(start, i - start));
      if (i + 1 < bytes.size() && bytes[i] == '\r' && bytes[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  return lines;
}

} // namespace

void ScriptLines(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  Module1::ResetGameState();
  Module1::chapter_no = std::int16_t(data[0] % 6);
  Module1::message_type = std::int16_t((data[0] >> 3) & 1);
  Module1::sound_use = std::int16_t((data[0] >> 4) & 1);
  Module1::message_speed = 3; // instant: the typewriter has its own target
  const std::vector<std::string> lines =
      SplitLines(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), 16);
  WithPlayer([&](player::Form1& form) {
    for (const std::string& bytes : lines) {
      const std::int16_t result = form.ExecuteLine(codepage::Decode932(bytes));
      Check(result == 0 || result == 1, "ExecuteLine answered " + std::to_string(result));
      Check(form.is_loaded(), "a line closed the player");
      // As the driver does before it reads on.
      DisarmTimers(form);
      form.ClearMessageWindow();
    }
  });
}

void MessageArgument(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return;
  Module1::ResetGameState();
  Module1::message_speed = std::int16_t(data[0] % 4);
  Module1::message_type = std::int16_t((data[0] >> 2) & 1);
  const bool utf16 = data[1] & 1;
  std::vector<std::u16string> parts;
  std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  while (parts.size() < 3) {
    const std::size_t nul = utf16 ? [&] {
      for (std::size_t i = 0; i + 1 < rest.size(); i += 2)
        if (rest[i] == 0 && rest[i + 1] == 0) return i;
      return std::string_view::npos;
    }()
                                  : rest.find('\0');
    const std::string_view piece = rest.substr(0, nul);
    if (utf16) {
      std::u16string units;
      for (std::size_t i = 0; i + 1 < piece.size(); i += 2)
        units += char16_t(std::uint8_t(piece[i]) | std::uint8_t(piece[i + 1]) << 8);
      parts.push_back(units);
    } else {
      parts.push_back(codepage::Decode932(piece));
    }
    if (nul == std::string_view::npos) break;
    rest.remove_prefix(nul + (utf16 ? 2 : 1));
  }
  if (parts.size() > 1) Module1::chara_nm = parts[1];
  if (parts.size() > 2) Module1::chara_nm2 = parts[2];
  WithPlayer([&](player::Form1& form) {
    form.ShowMessage(parts[0]);
    Check(form.is_loaded(), "a message closed the player");
    DisarmTimers(form);
    form.ClearMessageWindow();
  });
}

} // namespace fuzz_entry
