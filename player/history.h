// Message history: the messages read in this player window, newest last,
// with the names as they were shown. It opens over the stage and the band
// and is scrolled an entry or a page at a time; while it is open the story
// is held (Comforts).
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "platform/forms/forms.h"

namespace player {

class History {
public:
  struct Entry {
    std::u16string speaker;
    std::vector<std::u16string> lines;
  };
  static constexpr std::size_t kKept = 1000;

  explicit History(forms::Window& form);

  void Add(Entry entry);
  void Clear();
  const std::deque<Entry>& entries() const { return entries_; }

  // Opens at the newest entry; false (and nothing shown) when none was read.
  bool Open();
  void Close();
  bool is_open() const { return view.visible(); }

  // By entries: negative towards older ones; held within the list.
  void Scroll(int entries);
  // By a view's worth less one entry, so one entry stays in sight.
  void PageUp() { Scroll(-page_); }
  void PageDown() { Scroll(page_); }
  // The wheel: a notch down at the newest entry closes the view.
  void Wheel(int notches);
  // The newest entry in view, 0-based.
  std::size_t bottom() const { return bottom_; }
  int shown() const { return shown_; }

  forms::PictureBox view;

private:
  void Draw();

  forms::Window& form_;
  std::deque<Entry> entries_;
  std::size_t bottom_ = 0;
  int shown_ = 0; // entries in the last drawing
  int page_ = 1;
};

} // namespace player
