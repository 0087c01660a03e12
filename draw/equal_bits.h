// The ways EqualBits (vector_rows.h) can run on this machine, so that a test
// can hold each against the plain loop. Internal to draw/ and its tests.
#pragma once

#include <cstdint>
#include <vector>

namespace DrawEffect::detail {

using EqualBitsWay = void (*)(const std::uint32_t* p, int n, std::uint32_t c, std::uint64_t* bits);
// The plain loop first, then each vector loop this machine can run.
std::vector<EqualBitsWay> EqualBitsWays();

} // namespace DrawEffect::detail
