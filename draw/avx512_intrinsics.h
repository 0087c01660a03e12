// <immintrin.h> for the files with AVX-512 rows. GCC 12 takes the
// deliberately undefined vectors in its AVX-512 header for uninitialised
// values. Internal to draw/.
#pragma once

#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
