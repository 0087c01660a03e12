// + and - set the sound volume in steps of 10 %, kept in the preferences
// group. The settings dialog's sound on/off is untouched and wins: with
// sound off nothing plays at any volume.
#pragma once

namespace player {

inline constexpr int kVolumeStep = 10;

// The stored volume, applied to the sound service (at the window's load).
int ApplyStoredVolume();
// One step up (+1) or down (-1), stored and applied; the new percentage.
int StepVolume(int direction);

} // namespace player
