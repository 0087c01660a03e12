#include "platform/media/picture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/gdi/objects.h" // the complete object types, for checked conversions
#include "platform/media/gif_decoder.h"
#include "platform/media/picture_format.h"

namespace media {
namespace {

// The largest file a picture of the largest size can need, with room for
// headers and palettes.
constexpr off_t kMaxFileBytes = off_t(kMaxPictureSide) * kMaxPictureSide * 4 + (1 << 20);

void Complain(const std::string& name, const std::string& why) {
  std::fprintf(stderr, "picture %s: %s\n", name.c_str(), why.c_str());
}

// Reads a regular file whole; false (with why) otherwise.
bool ReadFile(const std::string& path, std::string* out, std::string* why) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *why = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  struct stat st;
  bool ok = fstat(fd, &st) == 0;
  if (!ok) *why = std::string("cannot read: ") + std::strerror(errno);
  else if (!S_ISREG(st.st_mode)) *why = "not a file", ok = false;
  else if (st.st_size > kMaxFileBytes) *why = "the file is too large", ok = false;
  if (ok) {
    out->resize(size_t(st.st_size));
    size_t done = 0;
    while (done < out->size()) {
      const ssize_t n = read(fd, out->data() + done, out->size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += size_t(n);
    }
    out->resize(done); // a file that shrank meanwhile is just shorter
  }
  close(fd);
  return ok;
}

SDL_Surface* Decode(PictureFormat format, SDL_RWops* rw) {
  switch (format) {
  case PictureFormat::Bmp: return IMG_LoadBMP_RW(rw);
  case PictureFormat::Png: return IMG_LoadPNG_RW(rw);
  case PictureFormat::Jpeg: return IMG_LoadJPG_RW(rw);
  case PictureFormat::Gif: break; // DecodeGif, from the bytes
  case PictureFormat::Ico: return IMG_LoadICO_RW(rw);
  case PictureFormat::Unknown: break;
  }
  return nullptr;
}

// The decoders underneath print their own complaints on stderr (libpng's
// "libpng error: ..."). While one runs, stderr goes to a temporary file, and
// its first line is folded into our one line. The program decodes on its one
// thread, so no other output is caught meanwhile.
class StderrCatcher {
public:
  StderrCatcher() {
    std::fflush(stderr);
    file_ = std::tmpfile();
    if (!file_) return;
    saved_ = dup(2);
    if (saved_ < 0 || dup2(fileno(file_), 2) < 0) {
      if (saved_ >= 0) close(saved_);
      saved_ = -1;
    }
  }
  ~StderrCatcher() { Stop(); }
  StderrCatcher(const StderrCatcher&) = delete;
  StderrCatcher& operator=(const StderrCatcher&) = delete;

  // Restores stderr; returns the first line caught.
  std::string Stop() {
    std::string line;
    if (saved_ >= 0) {
      std::fflush(stderr);
      dup2(saved_, 2);
      close(saved_);
      saved_ = -1;
      std::rewind(file_);
      char buf[256];
      if (std::fgets(buf, sizeof buf, file_)) line = buf;
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    }
    if (file_) std::fclose(file_);
    file_ = nullptr;
    return line;
  }

private:
  std::FILE* file_ = nullptr;
  int saved_ = -1;
};

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Pixels as 0xAARRGGBB words, row after row.
std::uint32_t PixelAt(const SDL_Surface* s, int x, int y) {
  const auto* row = static_cast<const std::uint8_t*>(s->pixels) + std::ptrdiff_t(y) * s->pitch;
  std::uint32_t v;
  std::memcpy(&v, row + std::ptrdiff_t(x) * 4, 4);
  return v;
}

gdi::HBITMAP ColourBitmap(const SDL_Surface* s, bool black_where_transparent) {
  gdi::HBITMAP bitmap = gdi::CreateBitmap(s->w, s->h, 1, 32, nullptr);
  const gdi::BitmapView view = gdi::ViewBitmap(bitmap);
  if (!bitmap || view.bits_per_pixel != 32 || view.width != s->w || view.height != s->h) {
    if (bitmap) gdi::DeleteObject(bitmap);
    return nullptr;
  }
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(view.row0 + std::ptrdiff_t(y) * view.stride);
    for (int x = 0; x < s->w; ++x) {
      const std::uint32_t argb = PixelAt(s, x, y);
      row[x] = black_where_transparent && (argb >> 24) < 128 ? 0 : argb & 0x00FFFFFF;
    }
  }
  return bitmap;
}

// 1 (white) where the icon is transparent.
gdi::HBITMAP MaskBitmap(const SDL_Surface* s) {
  gdi::HBITMAP mask = gdi::CreateBitmap(s->w, s->h, 1, 1, nullptr);
  const gdi::BitmapView view = gdi::ViewBitmap(mask);
  if (!mask || view.bits_per_pixel != 1 || view.width != s->w || view.height != s->h) {
    if (mask) gdi::DeleteObject(mask);
    return nullptr;
  }
  for (int y = 0; y < s->h; ++y) {
    std::uint8_t* row = view.row0 + std::ptrdiff_t(y) * view.stride;
    std::memset(row, 0, size_t((s->w + 7) / 8));
    for (int x = 0; x < s->w; ++x)
      if ((PixelAt(s, x, y) >> 24) < 128) row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
  }
  return mask;
}

Picture MakeIcon(const SDL_Surface* s) {
  gdi::HBITMAP colour = ColourBitmap(s, true);
  gdi::HBITMAP mask = MaskBitmap(s);
  gdi::HICON icon = nullptr;
  if (colour && mask) {
    gdi::ICONINFO info{gdi::TRUE, 0, 0, mask, colour};
    icon = gdi::CreateIconIndirect(&info);
  }
  if (colour) gdi::DeleteObject(colour);
  if (mask) gdi::DeleteObject(mask);
  return icon ? Picture::FromIcon(icon, s->w, s->h) : Picture();
}

} // namespace

// ---- Picture -------------------------------------------------------------------

Picture::~Picture() { Reset(); }

Picture::Picture(Picture&& other) noexcept
    : type_(std::exchange(other.type_, kPicTypeEmpty)), handle_(std::exchange(other.handle_, nullptr)),
      width_(std::exchange(other.width_, 0)), height_(std::exchange(other.height_, 0)) {}

Picture& Picture::operator=(Picture&& other) noexcept {
  if (this != &other) {
    Reset();
    type_ = std::exchange(other.type_, kPicTypeEmpty);
    handle_ = std::exchange(other.handle_, nullptr);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
  }
  return *this;
}

Picture::Picture(int type, gdi::HANDLE handle, int width, int height)
    : type_(handle ? type : kPicTypeEmpty), handle_(handle), width_(handle ? width : 0), height_(handle ? height : 0) {}

Picture Picture::FromBitmap(gdi::HBITMAP bitmap, int width, int height) {
  return Picture(kPicTypeBitmap, bitmap, width, height);
}

Picture Picture::FromIcon(gdi::HICON icon, int width, int height) { return Picture(kPicTypeIcon, icon, width, height); }

gdi::HBITMAP Picture::bitmap() const { return type_ == kPicTypeBitmap ? static_cast<gdi::HBITMAP>(handle_) : nullptr; }

gdi::HICON Picture::icon() const { return type_ == kPicTypeIcon ? static_cast<gdi::HICON>(handle_) : nullptr; }

void Picture::Reset() {
  if (type_ == kPicTypeBitmap) gdi::DeleteObject(handle_);
  else if (type_ == kPicTypeIcon) gdi::DestroyIcon(static_cast<gdi::HICON>(handle_));
  type_ = kPicTypeEmpty;
  handle_ = nullptr;
  width_ = height_ = 0;
}

// ---- loading ---------------------------------------------------------------------

Picture LoadPictureFromMemory(std::string_view bytes, const std::string& name) {
  const PictureHeader header = SniffPicture(bytes, kMaxPictureSide);
  if (!header.problem.empty()) {
    Complain(name, header.format == PictureFormat::Unknown
                       ? header.problem
                       : std::string(FormatName(header.format)) + ": " + header.problem);
    return Picture();
  }
  static std::once_flag init;
  std::call_once(init, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });

  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  StderrCatcher catcher;
  Surface decoded(header.format == PictureFormat::Gif ? DecodeGif(bytes) : rw ? Decode(header.format, rw) : nullptr);
  const std::string decoder_said = catcher.Stop();
  if (rw) SDL_RWclose(rw);
  if (!decoded) {
    Complain(name, std::string(FormatName(header.format)) + " does not decode: " + SDL_GetError() +
                       (decoder_said.empty() ? "" : " (" + decoder_said + ")"));
    return Picture();
  }
  if (decoded->w <= 0 || decoded->h <= 0 || decoded->w > kMaxPictureSide || decoded->h > kMaxPictureSide) {
    Complain(name, "the decoded picture has an unusable size");
    return Picture();
  }
  Surface argb(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb || SDL_LockSurface(argb.get()) != 0) {
    Complain(name, std::string("cannot convert: ") + SDL_GetError());
    return Picture();
  }
  Picture picture = header.format == PictureFormat::Ico
                        ? MakeIcon(argb.get())
                        : Picture::FromBitmap(ColourBitmap(argb.get(), false), argb->w, argb->h);
  SDL_UnlockSurface(argb.get());
  if (picture.empty()) Complain(name, "the raster layer refused a bitmap of its size");
  return picture;
}

Picture LoadPicture(const std::string& path) {
  std::string bytes, why;
  if (!ReadFile(path, &bytes, &why)) {
    Complain(path, why);
    return Picture();
  }
  return LoadPictureFromMemory(bytes, path);
}

} // namespace media
