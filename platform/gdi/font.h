// Fonts: a face file found through fontconfig, sized at 96 dots per inch,
// with a face covering Japanese behind it for the characters it lacks, and
// the glyphs it has rasterised, kept so that a character drawn again is
// only copied. Faces and sized faces are shared by every font that asks for
// the same file, size and weight.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/object.h"

namespace gdi {

// One rasterised character: 8-bit coverage rows, placed against the pen
// position on the baseline.
struct Glyph {
  int left = 0; // from the pen to the first column
  int top = 0;  // from the baseline up to the first row
  int width = 0;
  int height = 0;
  int advance = 0;                    // pen movement in pixels
  std::vector<std::uint8_t> coverage; // width * height, 0 = none, 255 = full
};

// The largest enlargement text is drawn sharp at; beyond it, as at 1x.
constexpr int kMaxTextScale = 8;

// A face at one pixel size and weight. Thread-safe; glyphs are never freed
// while the sized face lives, so a returned reference stays valid.
class SizedFace {
public:
  struct Impl;
  explicit SizedFace(std::unique_ptr<Impl> impl);
  ~SizedFace();

  const Glyph& GlyphFor(char32_t code_point) const;
  // The same face at `scale` times this one's pixel size (1 to
  // kMaxTextScale), for drawing its text at a device's resolution; it lives
  // as long as the program.
  const SizedFace& Scaled(int scale) const;
  int pixel_size() const;
  int ascent() const;  // pixels above the baseline
  int descent() const; // pixels below it
  int height() const { return ascent() + descent(); }
  bool emboldened() const;         // bold made by thickening a regular face
  const std::string& file() const; // empty when no face file could be loaded
  const Impl* impl_for_fallback() const { return impl_.get(); }

private:
  std::unique_ptr<Impl> impl_;
};

struct Font : GdiObject {
  static constexpr ObjectKind kKind = ObjectKind::Font;
  Font(const FontSpec& spec, std::shared_ptr<const SizedFace> face)
      : GdiObject(ObjectKind::Font), spec(spec), face(std::move(face)) {}

  const FontSpec spec;
  const std::shared_ptr<const SizedFace> face;
};

// round(points * 96 / 72)
int PixelSizeForPoints(double points);

// The sized face for a spec, also without a Font object (the default font).
std::shared_ptr<const SizedFace> SizedFaceFor(const FontSpec& spec);

// The face file that stands in for the design's Japanese faces whatever the
// locale (the IPA faces first, else any face covering Japanese); empty when
// no installed face covers Japanese.
std::string JapaneseFaceFile();

// Lets go of fontconfig's configuration and caches (about a megabyte) once
// the faces asked for so far are found; they stay known, and only a face
// not asked for before makes fontconfig read its configuration again (a few
// milliseconds). True when there was something to let go.
bool ReleaseFontLookup();

// The selected font's face, or the default ＭＳ Ｐゴシック 9 pt; hdc may be nullptr.
const SizedFace& FaceOfContext(HDC hdc);

// Test hook: how many glyphs have been rasterised since the program started.
std::uint64_t GlyphRasterisationCount();

} // namespace gdi
