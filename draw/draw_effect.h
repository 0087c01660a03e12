// DrawEffect: masked drawing on device contexts. One colour (mask_color) is
// transparent; masks are monochrome bitmaps of a region's size with 1 for a
// transparent pixel, built either from the key colour (mask_mode -1) or from
// the border-connected background (BuildEdgeMask, any other mask_mode).
//
// Every operation creates and releases its own contexts, bitmaps, brushes and
// icons, and gives each device context passed to it its background and text
// colours back. A non-positive width or height draws nothing and changes
// nothing (DrawPictureTransparent reads those as "natural size" instead).
#pragma once

#include <cstdint>
#include <vector>

#include "draw/picture.h"
#include "platform/gdi/gdi.h"

namespace DrawEffect {

// ---- library state ---------------------------------------------------------
extern gdi::OLE_COLOR mask_color;              // the key colour; start-up sets RGB(255, 0, 128)
extern gdi::OLE_COLOR effect_color;            // what the effects paint or mix in; stays black
extern std::int16_t mask_mode;                 // -1: key-colour masks; else edge masks
extern std::vector<std::uint8_t> pixel_buffer; // scratch of the pixel effects

// ---- the transparent picture draw ------------------------------------------

// Draws a bitmap picture with its key-coloured pixels transparent, or an icon
// through its own mask; other picture types draw nothing.
//   width > 0 and height > 0: stretched to width x height (icons too).
//   width < 0: mirrored left to right into |width| columns at the natural
//              height (width = -natural width: mirrored one to one).
//   otherwise: natural size, unmirrored.
// Icons are never mirrored.
void DrawPictureTransparent(gdi::HDC dest_dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                            const PictureRef& picture);

// Fills the monochrome bitmap of mask_dc with the edge mask of the region of
// source_dc: 1 where a pixel has the region's background colour (its top-left
// pixel) and is connected to the region's border through such pixels. Returns
// that background colour. A negative width is made positive in the caller's
// variable and used so; the mask is written only in (0, 0, width, height),
// and not at all for an empty region or one too large for a working bitmap.
gdi::COLORREF BuildEdgeMask(gdi::HDC& mask_dc, gdi::HDC& source_dc, std::int32_t& x, std::int32_t& y,
                            std::int32_t& width, std::int32_t& height);

// ---- mask effects on a region of dest_dc -------------------------------------

// style 0 FillKeyColor, 1 ShadeCheckerboard, 2 BlendEffectColor, 3 TintGray,
// 4..6 ShadePattern 0..2; any other style does nothing.
void ApplyMaskEffect(gdi::HDC dest_dc, std::int16_t style, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height);

// Transparent pixels become the effect colour.
void FillKeyColor(gdi::HDC dest_dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
// Pixels with (i + j) odd become the effect colour, transparent or not.
void ShadeCheckerboard(gdi::HDC dest_dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
// Opaque pixels: each channel becomes (c + e) div 2.
void BlendEffectColor(gdi::HDC dest_dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
// Opaque pixels: grey level v = b*0.2 + g*0.5 + r*0.3 (halves to even), each
// channel e * v div 255.
void TintGray(gdi::HDC dest_dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
// Opaque pixels where the pattern bit is 0 become the effect colour. Pattern
// 0 paints 75 %, 1 (checkerboard) 50 %, 2 25 %; any other pattern draws nothing.
void ShadePattern(gdi::HDC dest_dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  std::int32_t pattern);
// Where the source region is opaque, each destination channel D becomes
// S + trunc((D - S) * level / 256): 256 keeps the destination, 0 copies the
// source. level is clamped into 0..256.
void CrossFade(gdi::HDC dest_dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
               gdi::HDC source_dc, std::int32_t source_x, std::int32_t source_y, std::int16_t level);
// Opaque pixels: each channel becomes 255 - c.
void DrawInverted(gdi::HDC dest_dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
// Draws the region's opaque shape over it in the platform's disabled style,
// clipped to the region (the style's highlight would reach a pixel beyond).
void DrawDisabled(gdi::HDC dest_dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
// Rewrites the whole region: where (i + j) is even a white pixel stays white
// and another opaque pixel becomes the effect colour; every other pixel
// becomes the key colour (in edge mode the region's background colour).
void DrawHalftoneShape(gdi::HDC dest_dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

} // namespace DrawEffect
