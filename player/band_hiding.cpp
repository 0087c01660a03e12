/*
 * Hides six of the form's controls and remembers which were visible, so that showing brings back
 * only those.
 */
#include "player/band_hiding.h"

#include "player/form1.h"

namespace player {

void BandHiding::Hide() {
  // A second Hide would find them all invisible and wipe the list that Show needs.
  if (hidden_) return;
  hidden_ = true;
  was_shown_.clear();
  for (forms::Control* c : std::initializer_list<forms::Control*>{&form_.Label2, &form_.msg0, &form_.msg1,
                                                                  &form_.lbl_Next, &form_.huki, &form_.pic_end})
    if (c->visible()) {
      was_shown_.push_back(c);
      c->set_visible(false);
    }
  form_.RefreshNow();
}

void BandHiding::Show() {
  if (!hidden_) return;
  hidden_ = false;
  for (forms::Control* c : was_shown_) c->set_visible(true);
  was_shown_.clear();
  if (form_.is_loaded()) form_.RefreshNow();
}

} // namespace player
