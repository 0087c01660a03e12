// The stage: layers in off-screen surfaces, composed onto main by block
// copies. No layer holds the sprites; they live only in main's pixels.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "draw/draw_effect.h"
#include "platform/io/paths.h"
#include "platform/io/utf.h"
#include "player/form1.h"
#include "player/shown_text.h"
#include "script/commands.h"
#include "state/module1.h"

namespace player {
namespace {

constexpr forms::Colour kBlack = gdi::RGB(0, 0, 0);
constexpr forms::Colour kWhite = gdi::RGB(255, 255, 255);
constexpr int kHighestSprite = script::kSpriteNumbers.highest;

void Copy(forms::PictureBox& from, forms::PictureBox& to, int x, int y, int w, int h) {
  gdi::BitBlt(to.hDC(), x, y, w, h, from.hDC(), x, y, gdi::SRCCOPY);
}

void CopyStage(forms::PictureBox& from, forms::PictureBox& to) { Copy(from, to, 0, 0, kStageWidth, kStageHeight); }

DrawEffect::PictureRef Ref(const media::Picture& p) { return DrawEffect::PictureRef{p.type(), p.handle()}; }

} // namespace

media::Picture Form1::LoadDataPicture(const std::string& relative, media::PictureRole role) {
  const std::optional<std::string> path = io::ResolveAppPath(relative);
  if (!path) {
    Report("picture \"" + relative + "\" cannot be named inside the application folder");
    return {};
  }
  std::string why;
  media::Picture picture = media::LoadPicture(*path, role, &why);
  if (picture.empty()) Report("picture " + *path + " not shown", why);
  return picture;
}

void Form1::ShowBackground(std::int16_t n) {
  if (n == -1 || n == 0) {
    main.set_back_color(n == -1 ? kBlack : kWhite);
    main.Cls();
    main_shows_back_ = false;
    work_holds_main_ = false;
    return;
  }
  media::Picture picture = LoadDataPicture("\\img\\" + script::BackgroundFileName(n), media::PictureRole::Stage);
  // Only this and Unload write back's pixels: the same decoded picture (the
  // cache shares it) is already there, so drawing it again would change none.
  const bool same = !picture.empty() && picture.handle() == back.picture().handle();
  if (same) back.Invalidate();
  else back.LoadPicture(std::move(picture));
  if (!back.picture().empty()) ++counts_.pictures;
  if (!same || !main_shows_back_) {
    CopyStage(back, main);
    work_holds_main_ = false;
  }
  main_shows_back_ = true;
  main.RefreshNow();
}

void Form1::ShowEventPicture(std::int16_t n) {
  int number = n;
  overlay_mode_ = number < 0 ? 1 : 0;
  if (number < 0) number = -number;
  main_shows_back_ = number == 0;
  work_holds_main_ = false;
  if (number == 0) {
    CopyStage(back, main);
  } else {
    view.LoadPicture(LoadDataPicture("\\img\\" + script::EventPictureFileName(number), media::PictureRole::Stage));
    if (!view.picture().empty()) ++counts_.pictures;
    if (overlay_mode_ == 1) {
      CopyStage(back, work);
      DrawEffect::DrawPictureTransparent(work.hDC(), 0, 0, kStageWidth, kStageHeight, Ref(view.picture()));
      CopyStage(work, main);
      work_holds_main_ = true;
    } else {
      CopyStage(view, main);
    }
  }
  main.RefreshNow();
}

void Form1::PlaceCharacter(int slot, std::int16_t n) {
  const int x = (slot - 5) * kStripWidth;
  const bool mirrored = n < 0;
  const int number = std::abs(int(n));
  main_shows_back_ = false;
  // work becomes main with strip x rebuilt from the background: the other
  // strips come from main (unless work already holds them: a copy would
  // change no pixel), this one from back.
  if (!work_holds_main_) {
    if (x > 0) Copy(main, work, 0, 0, x, kStageHeight);
    if (x + kStripWidth < kStageWidth)
      Copy(main, work, x + kStripWidth, 0, kStageWidth - x - kStripWidth, kStageHeight);
  }
  Copy(back, work, x, 0, kStripWidth, kStageHeight);
  if (number > 0) {
    const int k = Module1::FindSpriteSlot(std::int16_t(std::min(number, 32767)));
    if (k > Module1::sprite_last) ShowSpriteOnDemand(k, number);
    else if (!holders_loaded_[std::size_t(k)]) LoadListedSpriteOnDemand(k, number);
    if (!chara[k].picture().empty()) ++counts_.pictures;
    DrawEffect::DrawPictureTransparent(work.hDC(), x, 0, mirrored ? -kStripWidth : kStripWidth, kStageHeight,
                                       Ref(chara[k].picture()));
  }
  // work and main now differ only in strip x.
  Copy(work, main, x, 0, kStripWidth, kStageHeight);
  work_holds_main_ = true;
  const forms::Rect stage = main.ClientRectInWindow();
  RefreshNow(forms::Intersect({stage.x + x, stage.y, kStripWidth, stage.height}, stage));
  Pump();
}

// A sprite the preload list does not hold: loaded into the spare holder now,
// rather than drawing whatever an earlier, longer list left there.
void Form1::ShowSpriteOnDemand(int k, int n) {
  if (n > kHighestSprite) {
    Report("sprite " + std::to_string(n) + " has no picture (numbers end at " + std::to_string(kHighestSprite) +
           "); the strip shows the background");
    chara[k].LoadPicture(media::Picture());
    spare_sprite_ = -1;
    return;
  }
  Report("sprite " + std::to_string(n) + " is not in the preload list; loaded now");
  if (spare_sprite_ == n) return;
  chara[k].LoadPicture(LoadDataPicture("\\img\\" + script::SpriteFileName(n), media::PictureRole::Sprite));
  spare_sprite_ = n;
}

// A sprite of a list preloaded in an earlier player window: the list outlives
// the window, its pictures do not. Loaded now, like a sprite not in the list.
void Form1::LoadListedSpriteOnDemand(int k, int n) {
  Report("sprite " + std::to_string(n) + " was preloaded in an earlier player window; loaded now");
  chara[k].LoadPicture(LoadDataPicture("\\img\\" + script::SpriteFileName(n), media::PictureRole::Sprite));
  holders_loaded_.set(std::size_t(k));
}

void Form1::BlankStage() {
  main.set_back_color(kBlack);
  main.Cls();
  main_shows_back_ = false;
  work_holds_main_ = false;
  msg0.set_caption(u"");
  msg1.Cls();
  Pump();
}

// The list is read field by field and only as far as it is used: a line of
// thousands of fields costs no more than its first 21 sprites.
void Form1::PreloadSprites(std::u16string_view list) {
  std::string problems;
  auto note = [&](const std::string& p) { problems += (problems.empty() ? "" : "; ") + p; };
  int count = 0;
  for (std::size_t start = 0; !list.empty() && start <= list.size();) {
    const std::size_t comma = std::min(list.find(u',', start), list.size());
    const std::u16string_view text = list.substr(start, comma - start);
    start = comma + 1;
    const script::Number number = script::ParseNumber(text);
    if (count == Module1::kSpriteListSize) {
      note("more than " + std::to_string(Module1::kSpriteListSize) + " sprites; the rest is left out");
      break;
    }
    if (!number.ok()) {
      note("field \"" + ShownText(text) + "\" is not a 16-bit number, left out");
      continue;
    }
    const int id = std::abs(int(number.value));
    if (id > kHighestSprite) {
      note("sprite " + std::to_string(id) + " has no picture (numbers end at " + std::to_string(kHighestSprite) +
           "), left out");
      continue;
    }
    Module1::sprite_ids[std::size_t(count)] = std::int16_t(id);
    chara[count].LoadPicture(LoadDataPicture("\\img\\" + script::SpriteFileName(id), media::PictureRole::Sprite));
    holders_loaded_.set(std::size_t(count));
    ++count;
  }
  Module1::sprite_last = std::int16_t(count - 1);
  spare_sprite_ = -1;
  if (!problems.empty()) Report("preload list: " + problems);
}

void Form1::ShowChapterTitle() {
  const std::int16_t chapter = Module1::chapter_no;
  lbl_Chapter.set_caption(chapter == Module1::kEpilogue ? u"Epilogue"
                                                        : u"Chapter " + io::Utf8ToUtf16(std::to_string(chapter)));
  lbl_Chapter.set_visible(true);
  Pump();
}

void Form1::HideChapterTitle() { lbl_Chapter.set_visible(false); }

} // namespace player
