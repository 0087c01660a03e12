#include "platform/gdi/rows/vector_set.h"

#include <algorithm>

namespace gdi::rows {

namespace {

VectorSet Probe() {
#ifdef GDI_ROWS_WIDE_SETS
  __builtin_cpu_init(); // may run before the constructors that would do it
  const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                      __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
                      __builtin_cpu_supports("avx512vnni") && __builtin_cpu_supports("popcnt");
  if (__builtin_cpu_supports("avx2") && avx512) return VectorSet::kAvx512;
  if (__builtin_cpu_supports("avx2")) return VectorSet::kAvx2;
#endif
  return VectorSet::kPortable;
}

} // namespace

VectorSet WidestVectorSet() {
  static const VectorSet widest = Probe();
  return widest;
}

namespace detail {
// Zero, kPortable, until this is set from the probe at start-up: right on
// any processor, should a row run before.
std::atomic<VectorSet> in_use{WidestVectorSet()};
} // namespace detail

void UseVectorSet(VectorSet widest) {
  detail::in_use.store(std::min(widest, WidestVectorSet()), std::memory_order_relaxed);
}

std::vector<VectorSet> VectorSetsHere() {
  std::vector<VectorSet> sets;
  for (int s = int(WidestVectorSet()); s >= 0; --s) sets.push_back(VectorSet(s));
  return sets;
}

const char* NameOf(VectorSet set) {
  switch (set) {
  case VectorSet::kPortable: return "portable rows";
  case VectorSet::kAvx2: return "AVX2 rows";
  case VectorSet::kAvx512: return "AVX-512 rows";
  }
  return "?";
}

} // namespace gdi::rows
