// Which pixels of a row have one colour (the top byte ignored): the key
// colour's mask and the first pass of every edge mask.
#pragma once

#include <cstdint>

namespace gdi::rows {

// out[i] = all ones where (p[i] & 0xFFFFFF) == c, else 0.
void MarkEqual(const std::uint32_t* p, int n, std::uint32_t c, std::uint32_t* out);
// Bit i of bits[i / 64] set where (p[i] & 0xFFFFFF) == c, for i < n; the
// ceil(n / 64) words are written whole, bits from n on clear.
void EqualBits(const std::uint32_t* p, int n, std::uint32_t c, std::uint64_t* bits);

// The same a pixel at a time: the references.
void ReferenceMarkEqual(const std::uint32_t* p, int n, std::uint32_t c, std::uint32_t* out);
void ReferenceEqualBits(const std::uint32_t* p, int n, std::uint32_t c, std::uint64_t* bits);

} // namespace gdi::rows
