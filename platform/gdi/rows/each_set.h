// Builds one family's loops once for each vector set: the file named by
// GDI_ROWS_LOOPS goes, after the shared helpers of vectors.h, into a
// namespace of each set's own (portable, avx2, avx512) under that set's
// target, so every helper is built for that set alone and no vector passes
// between code of two sets. Hence no include guard: a family's .cpp
// includes this once, inside its own unnamed namespace, after
// intrinsics.h and whatever its loops use, and then takes the sets' tables
// with GDI_ROWS_TABLES. The set names itself (GDI_ROWS_AVX2,
// GDI_ROWS_AVX512): GCC's C++ front end reads the file before it applies a
// target pragma, so the pragma defines no macros here.
//
// The only place with target strings; they match the probe of vector_set.cpp.

namespace portable {
#include "platform/gdi/rows/vectors.h"
#include GDI_ROWS_LOOPS
} // namespace portable

#ifdef GDI_ROWS_WIDE_SETS
#pragma GCC push_options
#pragma GCC target("avx2")
namespace avx2 {
#define GDI_ROWS_AVX2 1
#include "platform/gdi/rows/vectors.h"
#include GDI_ROWS_LOOPS
#undef GDI_ROWS_AVX2
} // namespace avx2
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512bw,avx512vl,avx512dq,avx512vnni,popcnt")
namespace avx512 {
#define GDI_ROWS_AVX512 1
#include "platform/gdi/rows/vectors.h"
#include GDI_ROWS_LOOPS
#undef GDI_ROWS_AVX512
} // namespace avx512
#pragma GCC pop_options

// Each set's `name`, in the order of VectorSet.
#define GDI_ROWS_TABLES(name)                                                                                          \
  { &portable::name, &avx2::name, &avx512::name }
#else
#define GDI_ROWS_TABLES(name)                                                                                          \
  { &portable::name, &portable::name, &portable::name }
#endif
