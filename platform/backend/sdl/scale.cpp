/*
 * Turns the desktop's scale variables and densities into one whole factor; a variable that fails
 * to parse counts as unset, so the next source is tried.
 */
#include "platform/backend/sdl/scale.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace backend {
namespace {

// A whole number from 1 to kMaxScale ("2", " 3 ", "2.0"), else 0.
int WholeScale(const char* text) {
  if (!text) return 0;
  char* end = nullptr;
  double value = std::strtod(text, &end);
  if (end == text) return 0;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0') return 0;
  // The range test comes before the cast, which is undefined for huge values; its negated form
  // also rejects NaN.
  if (!(value >= 1 && value <= kMaxScale) || value != static_cast<int>(value)) return 0;
  return static_cast<int>(value);
}

} // namespace

int ChoosePresentationScale(const ScaleSources& s) {
  if (int forced = WholeScale(s.lumina_scale)) return forced;
  for (const char* desktop : {s.gdk_scale, s.qt_scale_factor}) {
    if (int scale = WholeScale(desktop)) return scale;
  }
  for (float dpi : {s.xft_dpi, s.dpi}) {
    if (!(dpi > 0)) continue;
    const int scale = static_cast<int>(dpi / 96 + 0.5f);
    // The first positive density decides even at 1: Xft 96 hides a physical 192. Below 48 dpi
    // rounds to 0, hence the clamp.
    return std::clamp(scale, 1, kMaxScale);
  }
  return 1;
}

} // namespace backend
