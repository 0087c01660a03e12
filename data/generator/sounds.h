// The story's sound effects, synthesised from a fixed seed: 16-bit mono PCM.
#pragma once

#include <vector>

namespace sounds {

inline constexpr int kRate = 22050;

std::vector<double> Chime(); // two bell strikes
std::vector<double> Door();  // a creak and a thud
std::vector<double> Wind();  // a gust rising and falling
std::vector<double> Tick();  // four clock ticks
std::vector<double> Waves(); // surf on the quay

} // namespace sounds
