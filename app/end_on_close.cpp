/*
 * Relabels the inner backend's Close as Quit only for a nonzero window matching title_window_;
 * other events pass unchanged.
 */
#include "app/end_on_close.h"

namespace app {

std::optional<backend::Event> EndOnCloseBackend::WaitEvent(backend::Millis deadline) {
  std::optional<backend::Event> e = inner_.WaitEvent(deadline);
  if (e && e->kind == backend::Event::Kind::Close && e->window != 0 && title_window_ && e->window == title_window_())
    e->kind = backend::Event::Kind::Quit;
  return e;
}

} // namespace app
