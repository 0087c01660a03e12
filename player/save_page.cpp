/*
 * Lists the save slots and lets the player pick one to write or load. Open builds slots_ for the
 * mode and Reread fills infos_ in the same order, so one index serves both. Keys, the pointer and
 * the thumbnails lead to Select, which redraws and speaks, or to Take, which hands the slot to
 * on_save or on_load. asking_ marks a pending overwrite question, which Select and Close withdraw.
 */
#include "player/save_page.h"

#include <algorithm>

#include "platform/io/utf.h"
#include "platform/media/picture.h"
#include "player/menu_look.h"
#include "state/module1.h"

namespace player {
namespace {

using namespace menu_look;
constexpr int kMargin = 8;
constexpr int kTitleHeight = 32;
constexpr int kFootHeight = 28;
constexpr int kThumbWidth = 150, kThumbHeight = 99;
constexpr int kFirstLineChars = 16;

std::u16string Number(int n) { return io::Utf8ToUtf16(std::to_string(n)); }

} // namespace

// The header declares view before thumbs, so it exists when the thumbnails are made inside it;
// that order must stay.
SavePage::SavePage(forms::Window& window, int width, int height)
    : view(window, "save_page", 0, 0, width, height), thumbs(view, "save_thumb", kPerPage), window_(window) {
  SetUp(view, 12, gdi::FW_NORMAL, [this](int x, int y, bool click) { MouseAt(x, y, click); });
  for (int i = 0; i < kPerPage; ++i) {
    thumbs[i].set_border_style(forms::Border::None);
    thumbs[i].set_back_color(gdi::RGB(0, 0, 0));
    thumbs[i].set_visible(false);
    thumbs[i].tab_stop = false;
    // A thumbnail is part of its slot.
    thumbs[i].on_mouse_move = [this, i](const forms::MouseEvent& e) {
      // The event counts from the thumbnail's corner: with its left at 14, an e.x of 5 is x 19 in
      // the view.
      MouseAt(thumbs[i].left() + e.x, thumbs[i].top() + e.y, false);
    };
    thumbs[i].on_mouse_down = [this, i](const forms::MouseEvent& e) {
      if (e.button == 1) MouseAt(thumbs[i].left() + e.x, thumbs[i].top() + e.y, true);
    };
  }
}

void SavePage::Open(Mode mode) {
  mode_ = mode;
  slots_.clear();
  // With the two special slots first, an index is not a slot number: index 2 is slot 1 when
  // loading, but slot 3 when saving.
  if (mode == Mode::kLoad) slots_ = {saves::kAutoSlot, saves::kQuickSlot};
  for (int n = 1; n <= saves::kNumberedSlots; ++n) slots_.push_back(n);
  // Must come before Select, whose Draw reads infos_ by index.
  Reread();
  selected_ = 0;
  asking_ = false;
  Show(view, window_);
  Select(0);
}

void SavePage::Close() {
  asking_ = false;
  Hide(view, window_);
}

void SavePage::Reread() {
  infos_.clear();
  const int reached = Module1::ReadChapterNo();
  for (int slot : slots_) infos_.push_back(saves::ReadSlot(slot, reached));
}

forms::Rect SavePage::SlotRect(int index) const {
  // Two columns need three margins and three rows need four. In a view of 604 x 460 a cell is (604
  // - 24) / 2 = 290 wide and (460 - 32 - 28 - 32) / 3 = 122 high.
  const int cell_width = (view.width() - 3 * kMargin) / 2;
  const int cell_height = (view.height() - kTitleHeight - kFootHeight - 4 * kMargin) / 3;
  const int k = index % kPerPage;
  return {kMargin + (k % 2) * (cell_width + kMargin), kTitleHeight + kMargin + (k / 2) * (cell_height + kMargin),
          cell_width, cell_height};
}

std::u16string SavePage::SlotTitle(int index) const {
  const int slot = slots_[std::size_t(index)];
  if (slot == saves::kAutoSlot) return u"前回の続き";
  if (slot == saves::kQuickSlot) return u"クイックセーブ";
  return u"No." + std::u16string(slot < 10 ? u"0" : u"") + Number(slot);
}

std::u16string SavePage::Describe(int index) const {
  const saves::SlotInfo& i = info(index);
  std::u16string said = SlotTitle(index) + u"、";
  switch (i.state) {
  case saves::SlotInfo::State::kEmpty: return said + u"空き";
  case saves::SlotInfo::State::kUnusable: return said + u"使えません、" + i.reason;
  case saves::SlotInfo::State::kUsable: break;
  }
  return said + i.data.chapter_name + u"、" + i.data.first_line + u"、" + io::Utf8ToUtf16(i.data.saved_at);
}

void SavePage::Select(int index) {
  // Clamped rather than wrapped: Up from index 1 asks for -1 and lands on 0.
  selected_ = std::clamp(index, 0, int(slots_.size()) - 1);
  asking_ = false;
  Draw();
  if (on_say) on_say(Describe(selected_));
}

bool SavePage::Key(int key) {
  namespace k = forms::key;
  // While the question shows, only yes and no act, and other keys are swallowed. Selecting the
  // same slot again clears asking_ and brings back the usual foot.
  if (asking_) {
    if (key == k::Return || key == k::Space) Take();
    else if (key == k::Escape || key == k::Back) Select(selected_);
    return true;
  }
  switch (key) {
  case k::Left: Select(selected_ - 1); break;
  case k::Right: Select(selected_ + 1); break;
  case k::Up: Select(selected_ - 2); break;
  case k::Down: Select(selected_ + 2); break;
  case k::PageUp: Select(std::max(0, selected_ - kPerPage)); break;
  case k::PageDown: Select(std::min(int(slots_.size()) - 1, selected_ + kPerPage)); break;
  case k::Return:
  case k::Space: Take(); break;
  case k::Escape:
  case k::Back:
    Close();
    if (on_close) on_close();
    break;
  default: break;
  }
  return true;
}

bool SavePage::RightClick() {
  if (asking_) Select(selected_);
  else {
    Close();
    if (on_close) on_close();
  }
  return true;
}

void SavePage::Take() {
  // A reference into infos_, which Reread clears: it must not be used after the slot is written.
  const saves::SlotInfo& i = info(selected_);
  if (mode_ == Mode::kLoad) {
    if (i.usable()) {
      if (on_load) on_load(i);
    }
    return;
  }
  // The first take of a slot that is not empty only asks; the second finds asking_ set and goes on
  // to the write. An empty slot is written at once.
  if (i.state != saves::SlotInfo::State::kEmpty && !asking_) {
    asking_ = true;
    Draw();
    // Draw has just put the question into foot_, so it has to run before this.
    if (on_say) on_say(foot_);
    return;
  }
  asking_ = false;
  if (on_save && on_save(slots_[std::size_t(selected_)])) {
    Reread();
    Draw();
    if (on_say) on_say(u"セーブしました");
  }
}

void SavePage::MouseAt(int x, int y, bool click) {
  // The foot's arrows turn the page.
  if (click && y >= view.height() - kFootHeight) {
    // Turning a page selects its first slot. page() counts from 0, so going on from page 0 selects
    // index 6; on the last page the result is held to the last slot.
    if (x < 60) Select(std::max(0, (page() - 1) * kPerPage));
    else if (x > view.width() - 60) Select(std::min(int(slots_.size()) - 1, (page() + 1) * kPerPage));
    return;
  }
  const int first = page() * kPerPage;
  for (int index = first; index < std::min(first + kPerPage, int(slots_.size())); ++index) {
    if (!Inside(SlotRect(index), x, y)) continue;
    if (click) {
      // Another slot drops a pending question, so Take starts afresh there; a click on the slot
      // being asked about confirms it.
      if (index != selected_) Select(index);
      Take();
    } else if (index != selected_ && !asking_) {
      // Not reached while asking, since moving the pointer would otherwise cancel the question.
      Select(index);
    }
    return;
  }
}

void SavePage::Draw() {
  gdi::HDC dc = view.hDC();
  view.Cls();
  const int w = view.width(), h = view.height();
  gdi::HGDIOBJ old_font = gdi::SelectObject(dc, gdi::CreateFont(Face(15.75, gdi::FW_BOLD)));
  Text(dc, mode_ == Mode::kSave ? u"セーブ" : u"ロード", {kMargin + 4, 4, w / 2, kTitleHeight}, kText, gdi::DT_VCENTER);
  // SelectObject hands back the title's font as it restores the old one; a font must not be
  // deleted while it is still selected.
  gdi::DeleteObject(gdi::SelectObject(dc, old_font));
  Text(dc, Number(page() + 1) + u" / " + Number(pages()) + u" ページ", {w / 2, 4, w - kMargin - 4, kTitleHeight}, kDim,
       gdi::DT_RIGHT | gdi::DT_VCENTER);

  const int first = page() * kPerPage;
  for (int k = 0; k < kPerPage; ++k) {
    const int index = first + k;
    forms::PictureBox& thumb = thumbs[k];
    // The last page may be short, and a thumbnail left visible there would still show a slot of
    // the page before.
    if (index >= int(slots_.size())) {
      thumb.set_visible(false);
      continue;
    }
    const forms::Rect r = SlotRect(index);
    FillRow(dc, r, index == selected_);
    const saves::SlotInfo& i = info(index);
    thumb.Move(r.x + 6, r.y + 6, kThumbWidth, kThumbHeight);
    thumb.LoadPicture(i.thumbnail.empty() ? media::Picture() : media::LoadPicture(i.thumbnail));
    thumb.set_visible(i.state != saves::SlotInfo::State::kEmpty);
    const int tx = r.x + 6 + kThumbWidth + 8, right = r.x + r.width - 6;
    Text(dc, SlotTitle(index), {tx, r.y + 6, right, r.y + 24}, kText);
    if (i.state == saves::SlotInfo::State::kEmpty) {
      Text(dc, u"－ 空き －", {tx, r.y + 30, right, r.y + 48}, kDim);
      continue;
    }
    if (i.state == saves::SlotInfo::State::kUnusable) {
      Text(dc, u"使えません", {tx, r.y + 30, right, r.y + 48}, kWarn);
      gdi::RECT why{r.x + 6, r.y + kThumbHeight + 10, right, r.y + r.height - 2};
      const gdi::COLORREF old = gdi::SetTextColor(dc, kWarn);
      gdi::DrawTextW(dc, i.reason, &why, gdi::DT_WORDBREAK);
      gdi::SetTextColor(dc, old);
      continue;
    }
    Text(dc, i.data.chapter_name, {tx, r.y + 30, right, r.y + 48}, kText);
    // Date and time on rows of their own: the column is narrow.
    const std::u16string at = io::Utf8ToUtf16(i.data.saved_at);
    // With no space in the text, find gives npos: the whole of it goes on the first row and the
    // second is skipped.
    const std::size_t gap = at.find(u' ');
    Text(dc, at.substr(0, gap), {tx, r.y + 54, right, r.y + 72}, kDim);
    if (gap != std::u16string::npos) Text(dc, at.substr(gap + 1), {tx, r.y + 74, right, r.y + 92}, kDim);
    std::u16string line = i.data.first_line;
    // A line of 20 units is cut to 16 and gains the ellipsis, 17 in all; one of exactly 16 stays
    // whole.
    if (line.size() > kFirstLineChars) line = line.substr(0, kFirstLineChars) + u"…";
    Text(dc, line, {r.x + 6, r.y + kThumbHeight + 12, right, r.y + r.height - 2}, kText);
  }

  const saves::SlotInfo& chosen = info(selected_);
  if (asking_) foot_ = SlotTitle(selected_) + u"に上書きしますか？　Enter・クリック：はい　Esc・右クリック：いいえ";
  else if (mode_ == Mode::kLoad && chosen.state == saves::SlotInfo::State::kUnusable)
    foot_ = u"このセーブは使えません：" + chosen.reason;
  else foot_ = u"◀　↑↓←→：選ぶ　Enter・クリック：決定　Esc・右クリック：戻る　▶";
  Text(dc, foot_, {kMargin, h - kFootHeight, w - kMargin, h - 4}, asking_ ? kWarn : kDim,
       gdi::DT_CENTER | gdi::DT_VCENTER);
  window_.RefreshNow();
}

} // namespace player
