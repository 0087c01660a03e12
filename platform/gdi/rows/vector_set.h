// The vector sets the row kernels are built for, the one probe of the
// processor, and the one knob that picks the set every family runs.
#pragma once

#include <atomic>
#include <vector>

// GCC on x86 builds every family for each set (each_set.h); Clang, which
// refuses vectors passed between code built for two sets even when inlined,
// builds the default set only.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__clang__)
#define GDI_ROWS_WIDE_SETS 1
#endif

namespace gdi::rows {

// kPortable: the default instruction set of the build (SSE2 on x86-64).
// kAvx2: 256-bit integer vectors. kAvx512: 512-bit ones with the F, BW, VL,
// DQ and VNNI extensions.
enum class VectorSet { kPortable, kAvx2, kAvx512 };

// The widest set this processor runs (asked once).
VectorSet WidestVectorSet();
// Every row from now on runs the widest set no wider than `widest` that the
// processor has: tests step down to prove each narrower one, kPortable too.
void UseVectorSet(VectorSet widest);
// The sets this processor runs, widest first.
std::vector<VectorSet> VectorSetsHere();
const char* NameOf(VectorSet set);

namespace detail {
extern std::atomic<VectorSet> in_use;
} // namespace detail
// The set the rows run now; before the probe has run, kPortable.
inline VectorSet VectorSetInUse() { return detail::in_use.load(std::memory_order_relaxed); }

} // namespace gdi::rows
