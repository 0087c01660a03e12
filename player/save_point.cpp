/*
 * Turns the player's present place into a save, and a save back into a running player. SaveOfNow
 * takes the current line, SaveAt gathers the rest, and SaveToSlot and AutoSave write it with a
 * picture of the stage. For loading, RequestLoad stores the save and unloads the form; PlayModal
 * finds the request once ShowModal returns, lets PrepareLoad set the state, and shows the same
 * form again.
 */
#include "player/save_point.h"

#include "draw/draw_effect.h"
#include "platform/diag/diagnostics.h"
#include "platform/io/paths.h"
#include "platform/io/settings.h"
#include "platform/io/text_file.h"
#include "platform/io/utf.h"
#include "player/comforts.h"
#include "player/form1.h"
#include "script/syntax.h"
#include "state/module1.h"
#include "state/save_notice.h"

namespace player {
namespace {

constexpr int kThumbScale = 4;
constexpr int kFrame = 2; // main's sunken frame

// Takes the first line with text in the newest history entry, or the speaker if all are empty;
// with no history the result is empty.
std::u16string FirstLineShown(Form1& player) {
  const auto& entries = player.comforts().history.entries();
  if (entries.empty()) return {};
  const History::Entry& last = entries.back();
  for (const std::u16string& line : last.lines)
    if (!line.empty()) return line;
  return last.speaker;
}

} // namespace

// 0 means there is no place to save, and SaveOfNow then returns nothing.
int SaveLine(const Form1& player) {
  if (!player.is_loaded() || !io::Channels().IsOpen(kChapterChannel)) return 0;
  return io::Channels().LastLine(kChapterChannel).number;
}

saves::Thumbnail StageThumbnail(Form1& player) {
  saves::Thumbnail t;
  t.width = kStageWidth / kThumbScale;
  t.height = (kStageHeight - 2 * kFrame) / kThumbScale;
  t.pixels.resize(std::size_t(t.width) * std::size_t(t.height));
  gdi::HDC dc = player.main.hDC();
  // Each thumbnail pixel the mean of its 4 x 4 stage pixels.
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      unsigned r = 0, g = 0, b = 0;
      for (int dy = 0; dy < kThumbScale; ++dy)
        for (int dx = 0; dx < kThumbScale; ++dx) {
          const gdi::COLORREF c = gdi::GetPixel(dc, x * kThumbScale + dx, y * kThumbScale + dy);
          r += gdi::GetRValue(c);
          g += gdi::GetGValue(c);
          b += gdi::GetBValue(c);
        }
      constexpr unsigned n = kThumbScale * kThumbScale;
      // The division drops fractions, and red goes on top, unlike in a COLORREF: means of 200, 100
      // and 50 pack to 0xC86432.
      t.pixels[std::size_t(y) * std::size_t(t.width) + std::size_t(x)] = (r / n) << 16 | (g / n) << 8 | (b / n);
    }
  return t;
}

namespace {

// The save of `line` in the chapter file at path.
std::optional<saves::SaveData> SaveAt(Form1& player, int line, const std::string& path) {
  saves::SaveData d;
  d.chapter = Module1::chapter_no;
  d.line = line;
  d.name1 = Module1::chara_nm;
  d.name2 = Module1::chara_nm2;
  d.replay = Module1::replay_mode == 1;
  std::string why;
  // PrepareLoad compares this identity with the file's at loading, to know whether the line number
  // still fits. Without one no save is made.
  const std::optional<saves::ChapterIdentity> id = saves::IdentityOf(path, &why);
  if (!id) {
    diag::Report(path, "the chapter file cannot be read to save the place in it", why);
    return std::nullopt;
  }
  d.chapter_file = *id;
  d.first_line = FirstLineShown(player);
  d.chapter_name = saves::ChapterName(d.chapter);
  d.saved_at = saves::NowText();
  return d;
}

} // namespace

std::optional<saves::SaveData> SaveOfNow(Form1& player) {
  const int line = SaveLine(player);
  if (line <= 0) return std::nullopt;
  return SaveAt(player, line, player.chapter_path());
}

bool SaveToSlot(Form1& player, int slot) {
  const std::optional<saves::SaveData> d = SaveOfNow(player);
  if (!d) return false;
  const io::SaveResult result = saves::WriteSlot(slot, *d, StageThumbnail(player));
  Module1::TellSaveResult(result);
  return result.ok;
}

void AutoSave(Form1& player) {
  if (io::SettingWritesHeld() || player.load_requested()) return;
  // The part below needs all three: no current line, a loaded player and tm_Next running. In other
  // cases SaveToSlot runs, and itself gives up when the line is 0.
  if (SaveLine(player) > 0 || !player.is_loaded() || !player.tm_Next.enabled()) {
    SaveToSlot(player, saves::kAutoSlot);
    return;
  }
  // Between two chapters: the next one, from its start, rather than an
  // older place left standing.
  const std::optional<std::string> path = io::ResolveAppPath("\\dat\\" + script::ChapterFileName(Module1::chapter_no));
  std::optional<saves::SaveData> d = path ? SaveAt(player, 1, *path) : std::nullopt;
  if (!d) return;
  d->first_line.clear(); // nothing of it shown yet
  Module1::TellSaveResult(saves::WriteSlot(saves::kAutoSlot, *d, StageThumbnail(player)));
}

bool PrepareLoad(Form1& player, const saves::SaveData& save) {
  // What the title menu's load sets up, for a player opened without it.
  DrawEffect::mask_mode = -1;
  DrawEffect::mask_color = gdi::RGB(255, 0, 128);
  // Called before the save's values are set, so that they replace whatever it loads.
  Module1::LoadSettings();
  Module1::chapter_no = std::int16_t(save.chapter);
  Module1::replay_mode = save.replay ? 1 : 0;
  Module1::chara_nm = save.name1;
  Module1::chara_nm2 = save.name2;
  const std::string name = "\\dat\\" + script::ChapterFileName(save.chapter);
  const std::optional<std::string> path = io::ResolveAppPath(name);
  const std::optional<saves::ChapterIdentity> now = path ? saves::IdentityOf(*path) : std::nullopt;
  // A file that cannot be read is the opening's to report.
  if (now && *now != save.chapter_file) {
    diag::Report(*path, "the chapter file changed since the save; it plays from its start");
    forms::MsgBox(u"セーブした後でシナリオファイルが変わりました。\r\n" + save.chapter_name + u"を最初から始めます。",
                  kPlayerCaption);
    // False means only that the line was dropped: the chapter, mode and names set above stand, and
    // PlayModal shows the player either way.
    return false;
  }
  if (now) player.JumpInAt(save.line);
  return true;
}

void Form1::RequestLoad(saves::SaveData save) {
  load_request_ = std::move(save);
  // The request is stored first, for PlayModal looks for it as soon as ShowModal returns.
  Unload();
}

std::optional<saves::SaveData> Form1::TakeLoadRequest() {
  std::optional<saves::SaveData> r = std::move(load_request_);
  // An optional that was moved from still holds a value; without the reset PlayModal would find a
  // request every time and never leave its loop.
  load_request_.reset();
  return r;
}

void PlayModal(Form1& player, forms::Window* owner) {
  player.ShowModal(owner);
  while (std::optional<saves::SaveData> next = player.TakeLoadRequest()) {
    // The request already taken is dropped here, so the player does not reopen while the
    // application ends or after its owner has closed.
    if (forms::Application::Current().ending() || (owner && !owner->is_loaded())) return;
    PrepareLoad(player, *next);
    player.ShowModal(owner);
  }
}

} // namespace player
