// Face lookup through fontconfig and glyph rasterisation through FreeType.
// Faces are loaded once per file and sized faces once per (file, size,
// weight); both live until the program ends, as do their cached glyphs: the
// game uses a handful of sizes and a few thousand characters at most.
#include "platform/gdi/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "platform/diag/diagnostics.h"

namespace gdi {
namespace {

constexpr const char* kFallbackFamily = "IPAPGothic";

// The design's face names and the installed faces that stand in for them.
struct FaceAlias {
  const char* name;
  const char* family;
};
constexpr FaceAlias kFaceAliases[] = {
    {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"MS PGothic", "IPAPGothic"},
    {"ＭＳ ゴシック", "IPAGothic"},
    {"MS Gothic", "IPAGothic"},
};

struct ResolvedFace {
  std::string file; // empty: nothing usable installed
  int index = 0;
  bool embolden = false;
};

// file, index, pixels, embolden, the scale it was made for (bold's thickness follows the 1x size)
using SizedKey = std::tuple<std::string, int, int, bool, int>;

enum class Spacing { Proportional, Fixed };

// Everything FreeType and fontconfig hold, behind one lock: neither library
// is thread-safe on shared objects.
struct Registry {
  std::mutex mutex;
  FT_Library library = nullptr;
  std::map<std::pair<std::string, int>, FT_Face> faces;
  std::map<std::pair<std::string, bool>, ResolvedFace> resolved;
  std::map<SizedKey, std::shared_ptr<const SizedFace>> sized;
  std::map<std::pair<bool, Spacing>, ResolvedFace> japanese; // bold, spacing
  std::set<std::string> warned;
  // fontconfig's configuration and caches, our own: other libraries in the
  // process (a window frame's text) may hold the shared one, which is never
  // ours to end. Loaded when first asked since the last ReleaseFontLookup().
  FcConfig* config = nullptr;
};

FcConfig* LookupConfig(Registry& registry) {
  if (!registry.config) registry.config = FcInitLoadConfigAndFonts();
  return registry.config;
}

// Never destroyed: glyph references handed out stay valid until exit.
Registry& TheRegistry() {
  static Registry* registry = [] {
    auto* r = new Registry;
    if (FT_Init_FreeType(&r->library) != 0) r->library = nullptr;
    return r;
  }();
  return *registry;
}

std::atomic<std::uint64_t> rasterisations{0};

const char* FamilyFor(const std::string& face) {
  if (face.empty()) return kFallbackFamily;
  for (const FaceAlias& alias : kFaceAliases)
    if (face == alias.name) return alias.family;
  return face.c_str();
}

bool HasFamily(FcPattern* match, const char* family) {
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
    if (FcStrCmpIgnoreCase(value, reinterpret_cast<const FcChar8*>(family)) == 0) return true;
  return false;
}

// The face a fontconfig match names; its weight tells whether bold must be made.
ResolvedFace FaceFromMatch(FcPattern* match, bool bold) {
  ResolvedFace face;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch || !file) return face;
  face.file = reinterpret_cast<const char*>(file);
  FcPatternGetInteger(match, FC_INDEX, 0, &face.index);
  int weight = FC_WEIGHT_REGULAR;
  FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
  // fontconfig's synthetic-bold rule marks a regular face picked for bold
  // (and may report the asked weight); either way we thicken it ourselves.
  FcBool synthetic = FcFalse;
  FcPatternGetBool(match, FC_EMBOLDEN, 0, &synthetic);
  face.embolden = bold && (synthetic || weight < FC_WEIGHT_DEMIBOLD);
  return face;
}

FcPattern* NewPattern(bool bold) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return nullptr;
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  return pattern;
}

// fontconfig's best match for a family; found tells whether it is that family
// or only the closest other face.
ResolvedFace MatchFamily(FcConfig* config, const char* family, bool bold, bool* found) {
  ResolvedFace face;
  *found = false;
  FcPattern* pattern = NewPattern(bold);
  if (!pattern) return face;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return face;
  face = FaceFromMatch(match, bold);
  *found = !face.file.empty() && HasFamily(match, family);
  FcPatternDestroy(match);
  return face;
}

// FreeType's own file stream maps the whole file, and every page it touches
// stays resident; reading with pread() copies only the tables and glyphs it
// asks for into its own small buffers.
unsigned long ReadStream(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
  if (count == 0) return offset > stream->size ? 1 : 0; // a seek: nonzero refuses it
  int fd = int(stream->descriptor.value);
  unsigned long done = 0;
  while (done < count) {
    ssize_t got = pread(fd, buffer + done, count - done, off_t(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<unsigned long>(got);
  }
  return done;
}

// FreeType calls this once, from FT_Done_Face or from a failed FT_Open_Face;
// the record was ours to allocate, so it goes with the descriptor.
void CloseStream(FT_Stream stream) {
  close(int(stream->descriptor.value));
  delete stream;
}

FT_Face OpenFace(FT_Library library, const std::string& file, int index) {
  // Never blocks on a FIFO put where a face file was.
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
    close(fd);
    return nullptr;
  }
  auto* stream = new FT_StreamRec{};
  stream->size = static_cast<unsigned long>(info.st_size);
  stream->descriptor.value = fd;
  stream->read = ReadStream;
  stream->close = CloseStream;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = stream;
  FT_Face face = nullptr;
  if (FT_Open_Face(library, &args, index, &face) != 0) return nullptr; // the stream is closed by now
  return face;
}

FT_Face LoadFace(Registry& registry, const ResolvedFace& resolved) {
  if (!registry.library || resolved.file.empty()) return nullptr;
  auto key = std::make_pair(resolved.file, resolved.index);
  if (auto it = registry.faces.find(key); it != registry.faces.end()) return it->second;
  FT_Face face = OpenFace(registry.library, resolved.file, resolved.index);
  if (!face) diag::Report(resolved.file, "cannot load the font file");
  registry.faces.emplace(key, face);
  return face;
}

bool CoversJapanese(FcPattern* font) {
  FcLangSet* langs = nullptr;
  return FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch &&
         FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
}

// The best installed face that covers Japanese and loads, whatever the
// locale: the IPA faces first where present (proportional or fixed as asked),
// then whatever fontconfig ranks next among the faces whose languages include
// Japanese. Empty when none does.
ResolvedFace MatchJapanese(Registry& registry, bool bold, Spacing spacing) {
  const bool proportional = spacing == Spacing::Proportional;
  ResolvedFace face;
  FcPattern* pattern = NewPattern(bold);
  if (!pattern) return face;
  for (const char* family : {proportional ? "IPAPGothic" : "IPAGothic", proportional ? "IPAGothic" : "IPAPGothic"})
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcConfig* config = LookupConfig(registry);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcFontSet* sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result);
  for (int i = 0; sorted && i < sorted->nfont && face.file.empty(); ++i) {
    if (!CoversJapanese(sorted->fonts[i])) continue;
    if (FcPattern* prepared = FcFontRenderPrepare(config, pattern, sorted->fonts[i])) {
      ResolvedFace candidate = FaceFromMatch(prepared, bold);
      FcPatternDestroy(prepared);
      // fontconfig's cache may still list a file that no longer loads (emptied
      // or replaced since): the next face then.
      if (LoadFace(registry, candidate)) face = std::move(candidate);
    }
  }
  if (sorted) FcFontSetDestroy(sorted);
  FcPatternDestroy(pattern);
  return face;
}

// Cached per weight and spacing: fontconfig's sort is the slow part.
const ResolvedFace& JapaneseFace(Registry& registry, bool bold, Spacing spacing) {
  const auto key = std::make_pair(bold, spacing);
  auto it = registry.japanese.find(key);
  if (it == registry.japanese.end()) {
    it = registry.japanese.emplace(key, MatchJapanese(registry, bold, spacing)).first;
  }
  return it->second;
}

ResolvedFace Resolve(Registry& registry, const std::string& name, bool bold) {
  auto key = std::make_pair(name, bold);
  if (auto it = registry.resolved.find(key); it != registry.resolved.end()) return it->second;
  bool found = false;
  const char* family = FamilyFor(name);
  ResolvedFace face = MatchFamily(LookupConfig(registry), family, bold, &found);
  if (found && !LoadFace(registry, face)) found = false; // listed, but its file does not load
  if (!found) {
    // The design's faces all set Japanese: stand in with a face that does.
    const Spacing spacing = std::string_view(family) != "IPAGothic" ? Spacing::Proportional : Spacing::Fixed;
    const ResolvedFace& japanese = JapaneseFace(registry, bold, spacing);
    if (!japanese.file.empty() || face.file.empty()) face = japanese;
    if (registry.warned.insert(name).second)
      diag::Report("fonts", "font face \"" + name + "\" is not installed",
                   face.file.empty() ? "no face covers Japanese" : "using " + face.file);
  }
  registry.resolved.emplace(key, face);
  return face;
}

} // namespace

struct SizedFace::Impl {
  FT_Face face = nullptr; // shared with other sizes; set to our size before each use
  std::string file;
  int pixels = 0;
  int scale = 1; // pixels is this many times the size the face was asked at
  bool embolden = false;
  ResolvedFace resolved;
  std::optional<ResolvedFace> japanese; // where the fallback came from
  // The same face at 2, 3 ... times the size, made on first need (index: the scale).
  mutable std::array<const SizedFace*, kMaxTextScale + 1> scaled{};
  int ascent = 0;
  int descent = 0;
  mutable std::unordered_map<char32_t, Glyph> glyphs;
  // A face covering Japanese at the same size, for the characters this face
  // lacks; none when this face is that one.
  std::shared_ptr<const SizedFace> fallback;
  const Impl* fallback_impl = nullptr;

  // Under the registry's lock.
  const Glyph& GlyphLocked(char32_t code_point) const;
  Glyph Rasterise(char32_t code_point) const;
};

const Glyph& SizedFace::Impl::GlyphLocked(char32_t code_point) const {
  auto it = glyphs.find(code_point);
  if (it == glyphs.end()) it = glyphs.emplace(code_point, Rasterise(code_point)).first;
  return it->second;
}

Glyph SizedFace::Impl::Rasterise(char32_t code_point) const {
  Glyph glyph;
  glyph.advance = pixels / 2;
  if (code_point < 0x20 || code_point == 0x7F) {
    glyph.advance = 0; // control characters take no room
    return glyph;
  }
  FT_UInt index = face ? FT_Get_Char_Index(face, FT_ULong(code_point)) : 0;
  if (index == 0 && fallback_impl) return fallback_impl->GlyphLocked(code_point); // not a box: another face has it
  if (!face || FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)) != 0) return glyph;
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return glyph;
  FT_GlyphSlot slot = face->glyph;
  FT_Pos extra = 0;
  if (embolden && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // Thicken the vertical strokes by about a pixel per 16: the glyph grows to
    // the right and advances that much further, its height stays.
    extra = std::max<FT_Pos>(64, pixels / scale * 64 / 16) * scale;
    FT_Outline_EmboldenXY(&slot->outline, extra, 0);
  }
  glyph.advance = int((slot->advance.x + extra + 32) >> 6);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyph;
  rasterisations.fetch_add(1, std::memory_order_relaxed);
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || !bitmap.buffer) return glyph;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = int(bitmap.width);
  glyph.height = int(bitmap.rows);
  glyph.coverage.resize(size_t(glyph.width) * size_t(glyph.height));
  // The pitch steps one row down; a negative pitch keeps the top row last in memory.
  const unsigned char* row =
      bitmap.pitch >= 0 ? bitmap.buffer : bitmap.buffer - std::ptrdiff_t(glyph.height - 1) * bitmap.pitch;
  for (int y = 0; y < glyph.height; ++y, row += bitmap.pitch)
    std::copy(row, row + glyph.width, glyph.coverage.begin() + std::ptrdiff_t(y) * glyph.width);
  return glyph;
}

SizedFace::SizedFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SizedFace::~SizedFace() = default;

const Glyph& SizedFace::GlyphFor(char32_t code_point) const {
  std::lock_guard lock(TheRegistry().mutex);
  return impl_->GlyphLocked(code_point);
}

int SizedFace::pixel_size() const { return impl_->pixels; }
int SizedFace::ascent() const { return impl_->ascent; }
int SizedFace::descent() const { return impl_->descent; }
bool SizedFace::emboldened() const { return impl_->embolden; }
const std::string& SizedFace::file() const { return impl_->file; }

int PixelSizeForPoints(double points) {
  if (!(points > 0)) points = 9; // NaN, zero and negative sizes: the default size
  double pixels = std::round(std::min(points, 720.0) * 96 / 72);
  return std::max(1, int(pixels));
}

namespace {

std::shared_ptr<const SizedFace> SizedLocked(Registry& registry, const ResolvedFace& resolved, int pixels,
                                             const ResolvedFace* japanese, int scale = 1) {
  SizedKey key{resolved.file, resolved.index, pixels, resolved.embolden, scale};
  if (auto it = registry.sized.find(key); it != registry.sized.end()) return it->second;

  auto impl = std::make_unique<SizedFace::Impl>();
  impl->face = LoadFace(registry, resolved);
  impl->file = impl->face ? resolved.file : std::string();
  impl->pixels = pixels;
  impl->scale = scale;
  impl->embolden = resolved.embolden;
  impl->resolved = resolved;
  if (japanese) impl->japanese = *japanese;
  if (japanese && !japanese->file.empty() && (japanese->file != resolved.file || japanese->index != resolved.index)) {
    impl->fallback = SizedLocked(registry, *japanese, pixels, nullptr, scale);
    impl->fallback_impl = impl->fallback->impl_for_fallback();
  }
  FT_Face face = impl->face;
  if (face && face->units_per_EM > 0) {
    // Line metrics from the face's own ascender and descender, scaled to the size.
    impl->ascent = int(std::lround(double(face->ascender) * pixels / face->units_per_EM));
    impl->descent = int(std::lround(double(-face->descender) * pixels / face->units_per_EM));
  }
  if (impl->ascent + impl->descent <= 0) {
    impl->ascent = int(std::lround(pixels * 0.88));
    impl->descent = pixels - impl->ascent;
  }
  auto sized = std::make_shared<const SizedFace>(std::move(impl));
  registry.sized.emplace(key, sized);
  return sized;
}

} // namespace

const SizedFace& SizedFace::Scaled(int scale) const {
  scale = std::clamp(scale, 1, kMaxTextScale);
  if (scale == impl_->scale) return *this;
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  const SizedFace*& slot = impl_->scaled[std::size_t(scale)];
  if (!slot) {
    const int base = impl_->pixels / impl_->scale;
    // Held by the registry to the end of the program, like every sized face.
    slot = SizedLocked(registry, impl_->resolved, base * scale, impl_->japanese ? &*impl_->japanese : nullptr, scale)
               .get();
  }
  return *slot;
}

std::shared_ptr<const SizedFace> SizedFaceFor(const FontSpec& spec) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  bool bold = spec.weight >= 600;
  ResolvedFace resolved = Resolve(registry, spec.face, bold);
  const ResolvedFace& japanese = JapaneseFace(registry, bold, Spacing::Proportional);
  return SizedLocked(registry, resolved, PixelSizeForPoints(spec.points), &japanese);
}

std::string JapaneseFaceFile() {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  return JapaneseFace(registry, false, Spacing::Proportional).file;
}

bool ReleaseFontLookup() {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  if (!registry.config) return false;
  FcConfigDestroy(registry.config);
  registry.config = nullptr;
  return true;
}

const SizedFace& FaceOfContext(HDC hdc) {
  // dynamic_cast: the context may hand back a stand-in of the font kind that is no Font.
  if (auto* font = hdc ? dynamic_cast<Font*>(GetCurrentObject(hdc, ObjectKind::Font)) : nullptr) return *font->face;
  static const std::shared_ptr<const SizedFace> fallback = SizedFaceFor(FontSpec{"ＭＳ Ｐゴシック", 9, FW_NORMAL});
  return *fallback;
}

std::uint64_t GlyphRasterisationCount() { return rasterisations.load(std::memory_order_relaxed); }

HFONT CreateFont(const FontSpec& spec) { return new Font(spec, SizedFaceFor(spec)); }

} // namespace gdi

#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(__SANITIZE_ADDRESS__)
#define __SANITIZE_ADDRESS__ 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// fontconfig 2.14 loses a few bytes while parsing its configuration files;
// that is no leak of ours, and the sanitiser build would fail every program
// that draws text over it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
