/*
 * Judges how a picture file will look on the stage and returns the problems as findings.
 * CheckPicture reads the header first and decodes after that; an error at either step ends the
 * check, so the later steps can count on a decoded picture. The size is then compared with the
 * role's, and sprites and overlays also go through the key colour check. That check needs both
 * forms of the picture: the raw bytes tell of a PNG's alpha, the decoded pixels whether the key
 * colour is there.
 */
#include "tools/story_check/pictures.h"

#include <cstdint>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/media/picture.h"
#include "platform/media/picture_format.h"
#include "script/commands.h"

namespace story_check {
namespace {

constexpr std::uint32_t kKey = 0xFF0080; // RGB(255, 0, 128) as 0xRRGGBB
constexpr const char* kKeyName = "the key colour RGB(255, 0, 128)";

using namespace std::string_view_literals;

// The length test comes first because substr throws when at lies beyond the end; a short or empty
// file simply does not match.
bool StartsWith(std::string_view bytes, std::size_t at, std::string_view magic) {
  return bytes.size() >= at + magic.size() && bytes.substr(at, magic.size()) == magic;
}

// Kinds people save pictures in that the player does not read.
const char* UnreadKind(std::string_view b) {
  // RIFF also opens WAV and AVI files, so the form type at byte 8 has to agree.
  if (StartsWith(b, 0, "RIFF") && StartsWith(b, 8, "WEBP")) return "WebP";
  // The first four bytes of these files hold the size of the ftyp box, so the match begins at byte
  // 4.
  if (StartsWith(b, 4, "ftypavif") || StartsWith(b, 4, "ftypavis")) return "AVIF";
  if (StartsWith(b, 4, "ftypheic") || StartsWith(b, 4, "ftypmif1")) return "HEIF";
  // The sv suffix keeps the NUL bytes inside the magics: as a plain C string "MM\0*" would be cut
  // to "MM" and match far too much.
  if (StartsWith(b, 0, "II*\0"sv) || StartsWith(b, 0, "MM\0*"sv)) return "TIFF";
  if (StartsWith(b, 0, "qoif")) return "QOI";
  if (StartsWith(b, 0, "\0\0\0\x0CjXL "sv) || StartsWith(b, 0, "\xFF\x0A"sv)) return "JPEG XL";
  if (StartsWith(b, 0, "%PDF")) return "PDF";
  if (StartsWith(b, 0, "<svg") || StartsWith(b, 0, "<?xml")) return "SVG";
  return nullptr;
}

// A PNG with an alpha channel (colour types 4 and 6) or a tRNS chunk.
bool PngHasAlpha(std::string_view b) {
  // The signature takes 8 bytes, IHDR's length and type 8, width and height 8 and the bit depth 1,
  // which puts the colour type at byte 25.
  if (b.size() < 26) return false;
  const unsigned colour_type = static_cast<unsigned char>(b[25]);
  if (colour_type == 4 || colour_type == 6) return true;
  std::size_t at = 8;
  while (at + 8 <= b.size()) {
    std::uint32_t length = 0;
    // Chunk lengths are big-endian: 00 00 00 0D gives 13.
    for (int i = 0; i < 4; ++i) length = length << 8 | static_cast<unsigned char>(b[at + std::size_t(i)]);
    const std::string_view type = b.substr(at + 4, 4);
    if (type == "tRNS") return true;
    // tRNS has to precede the image data, so the search can stop at IDAT. A length greater than
    // the whole file is corrupt and ends it as well.
    if (type == "IDAT" || type == "IEND" || length > b.size()) return false;
    // Besides its data a chunk has 4 bytes of length, 4 of type and 4 of CRC: IHDR at 8 with 13
    // bytes of data puts the next chunk at 33.
    at += 12 + std::size_t(length);
  }
  return false;
}

struct KeyCount {
  long exact = 0; // pixels of the key colour: transparent on the stage
  long near = 0;  // pixels close to it but not it: drawn, a pink fringe
};

KeyCount CountKeyPixels(const media::Picture& picture) {
  KeyCount count;
  const gdi::BitmapView view = gdi::ViewBitmap(picture.bitmap());
  // The loop below reads 4 bytes a pixel, so other depths are not counted; the zeros returned then
  // look the same as a picture without key pixels.
  if (!view.row0 || view.bits_per_pixel != 32) return count;
  for (int y = 0; y < view.height; ++y) {
    const gdi::BYTE* row = view.row0 + std::ptrdiff_t(y) * view.stride;
    for (int x = 0; x < view.width; ++x) {
      std::uint32_t v;
      std::memcpy(&v, row + std::ptrdiff_t(x) * 4, 4);
      // Drops the fourth byte, so that pixels compare by colour alone.
      v &= 0xFFFFFF;
      if (v == kKey) {
        ++count.exact;
        continue;
      }
      const int r = int(v >> 16), g = int(v >> 8 & 0xFF), b = int(v & 0xFF);
      // 0xFA0A78, for example, is 250, 10, 120 and counts as near. Exact pixels have already left
      // through continue, so no pixel is counted twice.
      if (r > 160 && g < 96 && b > 64 && b < 192) ++count.near;
    }
  }
  return count;
}

std::string Size(int w, int h) { return std::to_string(w) + "×" + std::to_string(h); }

// What the stage does with a picture of another size: a layer shows it
// unscaled from its top-left corner; a sprite is stretched to its strip
// (and drawn at its own size when mirrored).
void CheckSize(const media::Picture& p, const std::string& name, PictureRole role, Findings& out) {
  const bool stage = role != PictureRole::kSprite;
  const script::PictureSize size = stage ? script::kStagePicture : script::kSpritePicture;
  const int w = size.width, h = size.height;
  if (p.width() == w && p.height() == h) return;
  // One short side is enough for the blank case: against 600 x 400, a picture of 800 x 400 is cut
  // off, but one of 800 x 300 leaves part of the stage blank.
  std::string shows;
  if (!stage)
    shows = "the player stretches it to its " + Size(w, h) + " strip, and draws it at its own size when mirrored";
  else if (p.width() >= w && p.height() >= h)
    shows = "the player draws it unscaled from the top-left corner and cuts off the rest";
  else shows = "the player draws it unscaled from the top-left corner and leaves the rest of the stage blank";
  out.push_back({Severity::kWarning, "picture " + name + " is " + Size(p.width(), p.height()) + "; " +
                                         (stage ? "stage pictures are " : "sprites are ") + Size(w, h) + " (" + shows +
                                         ")"});
}

// Pictures drawn with the key colour transparent: sprites and overlays.
void CheckKeyed(std::string_view bytes, const media::Picture& p, media::PictureFormat format, const std::string& name,
                PictureRole role, Findings& out) {
  const std::string what = role == PictureRole::kSprite ? "sprite " : "overlaid event picture ";
  const KeyCount keys = CountKeyPixels(p);
  if (format == media::PictureFormat::Png && PngHasAlpha(bytes)) {
    std::string message = what + name +
                          " has an alpha channel, which the player drops: its transparent parts show the colour "
                          "stored under them (often black), not the stage; mark them with " +
                          kKeyName;
    // With no exact key pixel nothing in the picture is transparent on the stage, so the message
    // adds that it covers all behind it.
    if (keys.exact == 0)
      message += role == PictureRole::kSprite
                     ? " (it holds no pixel of that colour, so the sprite hides its whole strip)"
                     : " (it holds no pixel of that colour, so it hides the whole background)";
    out.push_back({Severity::kWarning, std::move(message)});
  }
  if (format == media::PictureFormat::Jpeg) {
    out.push_back({Severity::kWarning, what + name + " is a JPEG: lossy compression shifts " + kKeyName + " (" +
                                           std::to_string(keys.near) +
                                           " pixels are near it but not it: a pink fringe round the figure); save "
                                           "it as PNG, BMP or GIF"});
  }
}

} // namespace

Findings CheckPicture(std::string_view bytes, const std::string& name, PictureRole role) {
  Findings out;
  const media::PictureHeader header = media::SniffPicture(bytes, media::kMaxPictureSide);
  // The plainest reason wins: an empty file, then a known kind the player does not read, and last
  // the sniffer's own words.
  if (header.format == media::PictureFormat::Unknown) {
    if (bytes.empty()) out.push_back({Severity::kError, "picture " + name + " is an empty file"});
    else if (const char* kind = UnreadKind(bytes))
      out.push_back({Severity::kError, "picture " + name + " is a " + std::string(kind) +
                                           " file, which the player does not read (it reads BMP, PNG, JPEG, GIF "
                                           "and ICO)"});
    else out.push_back({Severity::kError, "picture " + name + " is not a picture the player reads: " + header.problem});
    return out;
  }
  const std::string kind = media::FormatName(header.format);
  // The kind is known here but the header already rules out loading, so the decoder is not tried.
  if (!header.problem.empty()) {
    out.push_back({Severity::kError, "picture " + name + " (" + kind + ") does not load: " + header.problem});
    return out;
  }
  // The player's own loader; it names its reason on standard error.
  const media::Picture picture = media::LoadPictureFromMemory(bytes, name);
  // A good header does not prove the pixel data good, so decoding can still fail.
  if (picture.empty()) {
    out.push_back({Severity::kError, "picture " + name + " (" + kind + ") does not decode"});
    return out;
  }
  CheckSize(picture, name, role, out);
  if (role != PictureRole::kStage) CheckKeyed(bytes, picture, header.format, name, role, out);
  return out;
}

} // namespace story_check
