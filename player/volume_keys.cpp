#include "player/volume_keys.h"

#include <algorithm>

#include "player/services.h"
#include "state/preferences.h"

namespace player {
namespace {

void Apply(int percent) {
  if (media::SoundService* sound = SoundService()) sound->SetVolume(percent);
}

} // namespace

int ApplyStoredVolume() {
  const int v = Module1::ReadPreferences().volume;
  Apply(v);
  return v;
}

int StepVolume(int direction) {
  const int now = Module1::ReadPreferences().volume;
  // A stored value off the 10 % grid moves to the grid line on that side.
  const int next =
      direction > 0 ? (now / kVolumeStep + 1) * kVolumeStep : ((now + kVolumeStep - 1) / kVolumeStep - 1) * kVolumeStep;
  const int held = std::clamp(next, 0, 100);
  Module1::WriteVolume(held);
  Apply(held);
  return held;
}

} // namespace player
