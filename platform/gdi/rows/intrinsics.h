// <immintrin.h> for the families' loops, included by each family's .cpp
// before it builds its sets (each_set.h opens namespaces, where no system
// header may go). GCC 12 takes the deliberately undefined vectors in its
// AVX-512 header for uninitialised values.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif
