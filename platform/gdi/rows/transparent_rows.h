// The rows of the transparent draw of a 32-bit picture: the opaque pixels
// of a picture row put over the destination, forward or mirrored, and the
// columns of a row doubled for a picture drawn at twice its width.
#pragma once

#include <cstdint>

namespace gdi::rows {

// dest[i] = picture[i] (mirrored: picture[-i]), top byte and all, unless its
// colour (the top byte ignored) is `key`.
void DrawOpaque(std::uint32_t* dest, const std::uint32_t* picture, int n, std::uint32_t key);
void DrawOpaqueMirrored(std::uint32_t* dest, const std::uint32_t* picture, int n, std::uint32_t key);
// out[2i] = out[2i + 1] = in[i] for i < n.
void DoubleColumns(const std::uint32_t* in, int n, std::uint32_t* out);

// The same a pixel at a time: the references.
void ReferenceDrawOpaque(std::uint32_t* dest, const std::uint32_t* picture, int n, std::uint32_t key);
void ReferenceDrawOpaqueMirrored(std::uint32_t* dest, const std::uint32_t* picture, int n, std::uint32_t key);
void ReferenceDoubleColumns(const std::uint32_t* in, int n, std::uint32_t* out);

} // namespace gdi::rows
