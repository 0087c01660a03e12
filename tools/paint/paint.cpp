/*
 * Gives the picture tools their common ground: a cairo canvas with direct pixel access, seeded
 * random numbers, fonts, paper texture, and writers for SVG, PNG, ICO and WAV. Code that touches
 * pixels calls Flush, works on the words from Row, and calls MarkDirty if it changed them, so that
 * cairo and the direct writes see the same picture. Text goes through UseFont, which takes its
 * face from a cache filled on first use. The writers report a failure through diag and return
 * false, while a missing font ends the program.
 */
#include "tools/paint/paint.h"

#include <cairo-ft.h>
#include <cairo-svg.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/diag/diagnostics.h"

namespace paint {

void SetColour(cairo_t* cr, Rgb c, double alpha) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

Rgb Mix(Rgb a, Rgb b, double t) {
  auto mix = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return Rgb{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

// A xorshift step: the same seed repeats the same sequence. A state of zero would stay zero, so
// the state must start non-zero.
uint32_t Random::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

// Keeps the upper 24 bits and divides by 2 to the 24th, so the result can be 0 but stays below 1.
double Random::Uniform() { return (Next() >> 8) / 16777216.0; }

// cr_ is made from surface_, so the class must declare surface_ first: members are initialised in
// order of declaration. A new image surface starts fully transparent.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height), surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

bool WriteSvg(const std::string& path, int width, int height, const std::function<void(cairo_t*)>& draw) {
  cairo_surface_t* svg = cairo_svg_surface_create(path.c_str(), width, height);
  cairo_svg_surface_set_document_unit(svg, CAIRO_SVG_UNIT_PX);
  cairo_t* cr = cairo_create(svg);
  draw(cr);
  cairo_destroy(cr);
  // Finishing writes out the remaining output, so the status is read after it, and before the
  // surface is released. A surface that could not be opened still lets draw run, without effect,
  // and the error shows up here.
  cairo_surface_finish(svg);
  const cairo_status_t status = cairo_surface_status(svg);
  cairo_surface_destroy(svg);
  if (status != CAIRO_STATUS_SUCCESS) {
    diag::Report(path, "cannot write the picture", cairo_status_to_string(status));
    return false;
  }
  return true;
}

// The stride counts bytes and may include padding, so the row is found on the byte pointer before
// the cast. Each word is 0xAARRGGBB with colour premultiplied by alpha. y must lie within the
// height; nothing checks it.
uint32_t* Canvas::Row(int y) {
  unsigned char* data = cairo_image_surface_get_data(surface_);
  return reinterpret_cast<uint32_t*>(data + static_cast<std::size_t>(y) * cairo_image_surface_get_stride(surface_));
}

void Canvas::Flush() { cairo_surface_flush(surface_); }
void Canvas::MarkDirty() { cairo_surface_mark_dirty(surface_); }

bool Canvas::WritePng(const std::string& path) {
  Flush();
  const cairo_status_t status = cairo_surface_write_to_png(surface_, path.c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    diag::Report(path, "cannot write the picture", cairo_status_to_string(status));
    return false;
  }
  return true;
}

namespace {

const char* FamilyOf(Face face) {
  switch (face) {
  case Face::kScript: return "Z003";
  case Face::kGothic: return "IPAGothic";
  case Face::kPGothic: return "IPAPGothic";
  }
  return "";
}

// Returns the file of an installed font of exactly this family, or an empty string. Fontconfig
// answers with the nearest font it has when the family is absent, so the name of the match has to
// be compared.
std::string FontFile(const char* family) {
  // A configuration of our own, released afterwards, so that nothing of
  // fontconfig outlives the look-up.
  FcConfig* config = FcInitLoadConfigAndFonts();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  std::string file;
  FcChar8* found_family = nullptr;
  FcChar8* found_file = nullptr;
  if (match && FcPatternGetString(match, FC_FAMILY, 0, &found_family) == FcResultMatch &&
      FcPatternGetString(match, FC_FILE, 0, &found_file) == FcResultMatch) {
    // Any family listed for the file will do, so check them all.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &found_family) == FcResultMatch; ++i) {
      // The strings belong to the match, so the path is copied before the match is destroyed.
      if (std::string(reinterpret_cast<char*>(found_family)) == family) file = reinterpret_cast<char*>(found_file);
    }
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return file;
}

cairo_font_face_t* LoadFace(Face face) {
  // FreeType is started once, on the first call, and stays up because the loaded faces depend on
  // it.
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
      diag::Report("paint", "FreeType does not start");
      std::exit(1);
    }
    return lib;
  }();
  const std::string file = FontFile(FamilyOf(face));
  FT_Face ft_face = nullptr;
  if (file.empty() || FT_New_Face(library, file.c_str(), 0, &ft_face) != 0) {
    diag::Report("paint", std::string("the font family ") + FamilyOf(face) + " is not installed",
                 "scripts/install-deps.sh installs it");
    std::exit(1);
  }
  return cairo_ft_font_face_create_for_ft_face(ft_face, 0);
}

} // namespace

cairo_font_face_t* FontFace(Face face) {
  // One slot for each Face value, indexed by the enum, so a new face needs a larger array. The
  // cache keeps the reference; callers must not destroy what they get.
  static cairo_font_face_t* faces[3] = {};
  cairo_font_face_t*& slot = faces[static_cast<int>(face)];
  if (!slot) slot = LoadFace(face);
  return slot;
}

void UseFont(cairo_t* cr, Face face, double size, double slant) {
  cairo_set_font_face(cr, FontFace(face));
  cairo_matrix_t matrix;
  // The third value shears the glyphs. Up is negative y, so at size 20 and slant 0.2 a point one
  // em above the baseline moves 4 to the right.
  cairo_matrix_init(&matrix, size, 0, -slant * size, size, 0, 0);
  cairo_set_font_matrix(cr, &matrix);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  // Without hinted metrics the advances are not rounded to whole pixels, so text keeps its
  // proportions at any size.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

double RunsWidth(cairo_t* cr, const std::vector<TextRun>& runs) {
  double width = 0;
  for (const TextRun& run : runs) {
    UseFont(cr, run.face, run.size, run.slant);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, run.utf8.c_str(), &extents);
    // The advance, unlike the inked width, counts spaces at the end of a run. RunsPath steps by
    // the same measure, so this sum is where its last run ends.
    width += extents.x_advance;
  }
  return width;
}

// Adds the outlines of the runs to the current path, side by side on one baseline, and leaves the
// painting to the caller.
void RunsPath(cairo_t* cr, double x, double baseline, const std::vector<TextRun>& runs) {
  for (const TextRun& run : runs) {
    UseFont(cr, run.face, run.size, run.slant);
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, run.utf8.c_str());
    cairo_text_extents_t extents;
    cairo_text_extents(cr, run.utf8.c_str(), &extents);
    x += extents.x_advance;
  }
}

void PaperTexture(Canvas& canvas, Rgb base, uint32_t seed, double strength) {
  Random random(seed);
  // Smooth blotches: bilinear value noise on a 16-pixel lattice.
  const int cell = 16;
  // Two extra points cover the right and lower neighbours at the far edge: a width of 600 gives 39
  // columns, and x = 599 reads columns 37 and 38.
  const int gw = canvas.width() / cell + 2, gh = canvas.height() / cell + 2;
  std::vector<double> lattice(static_cast<std::size_t>(gw * gh));
  for (double& v : lattice) v = random.Range(-1, 1);
  canvas.Flush();
  for (int y = 0; y < canvas.height(); ++y) {
    uint32_t* row = canvas.Row(y);
    for (int x = 0; x < canvas.width(); ++x) {
      const int gx = x / cell, gy = y / cell;
      const double fx = (x % cell) / double(cell), fy = (y % cell) / double(cell);
      auto at = [&](int i, int j) { return lattice[static_cast<std::size_t>(j * gw + i)]; };
      const double smooth = (at(gx, gy) * (1 - fx) + at(gx + 1, gy) * fx) * (1 - fy) +
                            (at(gx, gy + 1) * (1 - fx) + at(gx + 1, gy + 1) * fx) * fy;
      const double grain = random.Range(-1, 1);
      // The weights add up to 1, so with both parts within -1 to 1 the shift is at most strength.
      // All three channels get the same shift, which changes the brightness and hardly the hue.
      const double d = strength * (0.65 * smooth + 0.35 * grain);
      auto channel = [d](int c) { return static_cast<uint32_t>(std::clamp<long>(std::lround(c + d), 0, 255)); };
      row[x] = 0xFF000000u | channel(base.r) << 16 | channel(base.g) << 8 | channel(base.b);
    }
  }
  canvas.MarkDirty();
  // A few long, faint fibres.
  cairo_t* cr = canvas.cr();
  cairo_save(cr);
  cairo_set_line_width(cr, 0.6);
  const int fibres = canvas.width() * canvas.height() / 1500;
  for (int i = 0; i < fibres; ++i) {
    // Separate declarations fix the order of the draws. As arguments of one call their order would
    // be open, and a seed could give another paper elsewhere.
    const double x = random.Range(0, canvas.width()), y = random.Range(0, canvas.height());
    const double angle = random.Range(0, 6.2832), length = random.Range(4, 14);
    SetColour(cr, Mix(base, Rgb{255, 255, 255}, 0.6), 0.35);
    cairo_move_to(cr, x, y);
    cairo_rel_curve_to(cr, length * 0.3 * std::cos(angle + 0.4), length * 0.3 * std::sin(angle + 0.4),
                       length * 0.7 * std::cos(angle - 0.3), length * 0.7 * std::sin(angle - 0.3),
                       length * std::cos(angle), length * std::sin(angle));
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

// Makes every pixel opaque: those below half alpha become exactly the key colour, the others keep
// their colour at full strength. Soft edges are thus cut hard, as a colour key knows no partial
// transparency.
void HardenOnKey(Canvas& figure) {
  figure.Flush();
  const uint32_t key = 0xFF000000u | uint32_t(kKeyColour.r) << 16 | uint32_t(kKeyColour.g) << 8 | kKeyColour.b;
  for (int y = 0; y < figure.height(); ++y) {
    uint32_t* row = figure.Row(y);
    for (int x = 0; x < figure.width(); ++x) {
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      if (a < 128) {
        row[x] = key;
        continue;
      }
      // Undo the premultiplication, then keep well away from the key colour.
      auto straight = [a](uint32_t c) { return static_cast<int>(std::min<uint32_t>(255, (c * 255 + a / 2) / a)); };
      int r = straight(p >> 16 & 0xFF), g = straight(p >> 8 & 0xFF), b = straight(p & 0xFF);
      if (std::abs(r - kKeyColour.r) <= kKeyMargin && std::abs(g - kKeyColour.g) <= kKeyMargin &&
          std::abs(b - kKeyColour.b) <= kKeyMargin) {
        // Moving green alone past the margin is enough to leave the key's range. The sum is not
        // clamped, so the key's green plus the margin plus 8 must stay within 255.
        g = kKeyColour.g + kKeyMargin + 8;
      }
      row[x] = 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
    }
  }
  figure.MarkDirty();
}

namespace {

// Low byte first, as ICO and WAV require, whatever the machine's own byte order; bits above the
// sixteenth are dropped.
void Put16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8 & 0xFF);
}

void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the one test after it covers opening, writing and the final
  // flush.
  file.close();
  if (!file) {
    diag::Report(path, "cannot write the file");
    return false;
  }
  return true;
}

// BITMAPINFOHEADER, BGRA pixels bottom-up, then the AND mask bottom-up.
std::string IconImage(const Canvas& canvas) {
  Canvas& c = const_cast<Canvas&>(canvas);
  c.Flush();
  const int w = c.width(), h = c.height();
  // Mask rows take one bit a pixel, padded to 32 bits: a width of 48 needs 8 bytes.
  const int mask_stride = (w + 31) / 32 * 4;
  std::string out;
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(w));
  // The icon format counts the colour rows and the mask rows together, hence twice the height.
  Put32(out, static_cast<uint32_t>(h * 2));
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, 0);
  Put32(out, static_cast<uint32_t>(w * h * 4 + mask_stride * h));
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  for (int y = h - 1; y >= 0; --y) {
    const uint32_t* row = c.Row(y);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x], a = p >> 24;
      // Icon pixels carry straight alpha, so the premultiplication is undone; alpha 0 yields 0
      // instead of a division by zero.
      auto straight = [a](uint32_t v) { return a ? std::min<uint32_t>(255, (v * 255 + a / 2) / a) : 0; };
      out += static_cast<char>(straight(p & 0xFF));
      out += static_cast<char>(straight(p >> 8 & 0xFF));
      out += static_cast<char>(straight(p >> 16 & 0xFF));
      out += static_cast<char>(a);
    }
  }
  for (int y = h - 1; y >= 0; --y) {
    const uint32_t* row = c.Row(y);
    std::string bits(static_cast<std::size_t>(mask_stride), '\0');
    for (int x = 0; x < w; ++x) {
      // A set bit marks a transparent pixel, and the leftmost pixel takes the highest bit.
      if ((row[x] >> 24) < 128) bits[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
    }
    out += bits;
  }
  return out;
}

} // namespace

bool WriteIco(const std::string& path, const std::vector<const Canvas*>& images) {
  std::string header, body;
  Put16(header, 0);
  Put16(header, 1);
  Put16(header, static_cast<unsigned>(images.size()));
  // The images follow the 6-byte header and one 16-byte entry each, so with two images the first
  // starts at 38.
  uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (const Canvas* image : images) {
    const std::string data = IconImage(*image);
    // A side of 256 does not fit into the byte; the format writes it as 0.
    header += static_cast<char>(image->width() >= 256 ? 0 : image->width());
    header += static_cast<char>(image->height() >= 256 ? 0 : image->height());
    header += '\0';
    header += '\0';
    Put16(header, 1);
    Put16(header, 32);
    Put32(header, static_cast<uint32_t>(data.size()));
    Put32(header, offset);
    offset += static_cast<uint32_t>(data.size());
    body += data;
  }
  return WriteBytes(path, header + body);
}

bool WriteWav(const std::string& path, int sample_rate, const std::vector<double>& samples) {
  const uint32_t data_size = static_cast<uint32_t>(samples.size() * 2);
  std::string out = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36.
  Put32(out, 36 + data_size);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, 1);
  Put32(out, static_cast<uint32_t>(sample_rate));
  Put32(out, static_cast<uint32_t>(sample_rate * 2));
  Put16(out, 2);
  Put16(out, 16);
  out += "data";
  Put32(out, data_size);
  for (double s : samples) {
    // Clamping comes first so that a loud sample flattens at the limit instead of wrapping round.
    // -1 becomes -32767, which keeps both directions symmetrical.
    const long v = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
    Put16(out, static_cast<unsigned>(static_cast<uint16_t>(static_cast<int16_t>(v))));
  }
  return WriteBytes(path, out);
}

bool MakeFolder(const std::string& path) {
  std::error_code error;
  // Makes missing parents too. A folder that already exists sets no error and counts as success.
  std::filesystem::create_directories(path, error);
  if (error) {
    diag::Report(path, "cannot make the folder", error.message());
    return false;
  }
  return true;
}

} // namespace paint
