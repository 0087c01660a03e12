// Drawing helpers shared by the artwork and story-picture generators: canvases,
// fonts found by family, a seeded random source, textures, key-colour
// hardening and the writers for PNG, ICO and WAV. Everything is deterministic:
// the same program writes the same bytes at every build.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace paint {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

inline constexpr Rgb kKeyColour{255, 0, 128};
inline constexpr Rgb kPaleGreen{188, 245, 193};
inline constexpr Rgb kDarkGreen{0, 64, 0};
inline constexpr Rgb kLinkBlue{33, 94, 218};

void SetColour(cairo_t* cr, Rgb c, double alpha = 1.0);
Rgb Mix(Rgb a, Rgb b, double t); // t = 0 gives a, 1 gives b

// A fixed-seed generator (xorshift32), so "random" textures repeat exactly.
class Random {
public:
  explicit Random(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  uint32_t Next();
  double Uniform(); // [0, 1)
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

private:
  uint32_t state_;
};

// An ARGB32 image surface with its context.
class Canvas {
public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Straight (not premultiplied) pixel access; call Flush() before reading
  // and MarkDirty() after writing.
  uint32_t* Row(int y);
  void Flush();
  void MarkDirty();
  // PNG bytes; false (with one line on stderr) when the file cannot be written.
  bool WritePng(const std::string& path);

private:
  int width_, height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// Font faces loaded from the files fontconfig names for the exact family;
// the program stops with a message when a family is not installed.
enum class Face { kScript, kGothic, kPGothic };
cairo_font_face_t* FontFace(Face face);
// Selects the face at size px with fixed rendering options; slant shears the
// glyphs to the right (0.2 for a faux italic).
void UseFont(cairo_t* cr, Face face, double size, double slant = 0.0);

// A piece of lettering in one face, for titles that mix the script face with
// Japanese glyphs it lacks.
struct TextRun {
  Face face;
  std::string utf8;
  double size;
  double slant = 0.0;
};
double RunsWidth(cairo_t* cr, const std::vector<TextRun>& runs);
// Draws the runs from (x, baseline) as the current path (fill or stroke it).
void RunsPath(cairo_t* cr, double x, double baseline, const std::vector<TextRun>& runs);

// A pale, soft-grained ground: base colour with seeded blotches and fibres.
void PaperTexture(Canvas& canvas, Rgb base, uint32_t seed, double strength);

// Makes a figure layer safe for key-colour drawing: pixels with alpha below
// one half become the key colour, all others opaque, and no opaque pixel lies
// within kKeyMargin of the key colour in every channel.
inline constexpr int kKeyMargin = 12;
void HardenOnKey(Canvas& figure);

// A 32-bit BMP-in-ICO file with its AND mask (1 = transparent, taken from
// alpha < 128), one image per canvas.
bool WriteIco(const std::string& path, const std::vector<const Canvas*>& images);

// An SVG picture, width x height pixels, of what draw paints; vector paths
// stay vectors. false (with one line on stderr) when it cannot be written.
bool WriteSvg(const std::string& path, int width, int height, const std::function<void(cairo_t*)>& draw);

// 16-bit mono PCM WAV.
bool WriteWav(const std::string& path, int sample_rate, const std::vector<double>& samples);

// Makes the folder and its parents; false with a message on failure.
bool MakeFolder(const std::string& path);

} // namespace paint
