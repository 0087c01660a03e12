// The save and load pages: the slots six to a page, each with a thumbnail
// of the stage, the chapter's name, the first line of its message and the
// date and time. The load page lists the automatic save (前回の続き) and the
// quick slot first. A view over a window's whole client area, drawn with
// gdi text: the player shows it over the stage and band, the title menu in
// a window of its own.
//
// Keys: arrows choose a slot (crossing pages), PageUp/PageDown turn a
// page, Enter takes the slot, Esc goes back. The mouse: a slot under the
// pointer is chosen, a click takes it, the arrows of the foot turn pages,
// a right click goes back. Saving over a used slot asks first.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "saves/save_slots.h"

namespace player {

class SavePage {
public:
  enum class Mode { kSave, kLoad };
  static constexpr int kPerPage = 6;

  SavePage(forms::Window& window, int width, int height);

  void Open(Mode mode);
  void Close();
  bool is_open() const { return view.visible(); }
  Mode mode() const { return mode_; }

  // Keys and buttons while open; always true (the page takes them all).
  bool Key(int key);
  bool RightClick();

  // The slots in the page's order: kAutoSlot, kQuickSlot, 1.. for loading.
  const std::vector<int>& slots() const { return slots_; }
  int selected() const { return selected_; } // an index into slots()
  int page() const { return selected_ / kPerPage; }
  int pages() const { return int((slots_.size() + kPerPage - 1) / kPerPage); }
  const saves::SlotInfo& info(int index) const { return infos_[std::size_t(index)]; }
  bool asking() const { return asking_; } // "overwrite?" shows
  // What the foot says: hints, the question, why a slot cannot be loaded.
  const std::u16string& foot() const { return foot_; }
  // The rectangle of entry `index` of its page, in the window's pixels.
  forms::Rect SlotRect(int index) const;

  // Saving: writes the slot; true when it was written (the page shows it).
  std::function<bool(int slot)> on_save;
  // Loading: a usable slot was taken.
  std::function<void(const saves::SlotInfo&)> on_load;
  std::function<void()> on_close;
  // Told what to say of the chosen slot, for self-voicing.
  std::function<void(const std::u16string&)> on_say;

  forms::PictureBox view;
  forms::ControlArray<forms::PictureBox> thumbs;

private:
  void Reread();
  void Select(int index);
  void Take();
  void Draw();
  void MouseAt(int x, int y, bool click);
  std::u16string SlotTitle(int index) const;
  std::u16string Describe(int index) const;

  forms::Window& window_;
  Mode mode_ = Mode::kLoad;
  std::vector<int> slots_;
  std::vector<saves::SlotInfo> infos_;
  int selected_ = 0;
  bool asking_ = false;
  std::u16string foot_;
};

} // namespace player
