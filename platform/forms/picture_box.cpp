#include <algorithm>

#include "platform/forms/controls.h"
#include "platform/forms/paint.h"
#include "platform/forms/window.h"

namespace forms {
namespace {

std::uint64_t NewLook() {
  static std::uint64_t last = 0;
  return ++last;
}

} // namespace

PictureBox::PictureBox(ParentRef parent, std::string name, int left, int top, int width, int height)
    : Control(parent, std::move(name), left, top, width, height), look_(NewLook()) {}

void PictureBox::Changed() { look_ = NewLook(); }

void PictureBox::set_back_color(Colour c) {
  back_color_ = c;
  Changed();
}

PictureBox::~PictureBox() {
  if (!dc_) return;
  gdi::SelectObject(dc_, old_bitmap_);
  if (old_font_) gdi::SelectObject(dc_, old_font_);
  gdi::DeleteObject(bitmap_);
  gdi::DeleteDC(dc_);
}

int PictureBox::scale_width() const { return std::max(0, width() - 2 * inset()); }
int PictureBox::scale_height() const { return std::max(0, height() - 2 * inset()); }

Rect PictureBox::ClientRectInWindow() const {
  const Rect r = RectInWindow();
  const int i = inset();
  return {r.x + i, r.y + i, scale_width(), scale_height()};
}

void PictureBox::set_border_style(Border b) {
  if (b == border_) return;
  border_ = b;
  Changed();
  Resized();
  Invalidate();
}

void PictureBox::set_fore_color(Colour c) {
  fore_color_ = c;
  if (dc_) gdi::SetTextColor(dc_, ToRgb(c));
}

void PictureBox::set_font(const gdi::FontSpec& spec) {
  // The old font leaves the context first, or it could not be deleted.
  if (dc_ && old_font_) {
    gdi::SelectObject(dc_, old_font_);
    old_font_ = nullptr;
  }
  font_.set(spec);
  if (dc_ && font_.handle()) old_font_ = gdi::SelectObject(dc_, font_.handle());
}

void PictureBox::set_font_transparent(bool on) {
  font_transparent_ = on;
  if (dc_) gdi::SetBkMode(dc_, on ? gdi::TRANSPARENT : gdi::OPAQUE);
}

void PictureBox::ApplyDcState() {
  gdi::SetTextColor(dc_, ToRgb(fore_color_));
  gdi::SetBkColor(dc_, ToRgb(back_color_));
  gdi::SetBkMode(dc_, font_transparent_ ? gdi::TRANSPARENT : gdi::OPAQUE);
  // Without a font of its own the context keeps the raster layer's default.
  if (font_.is_set()) {
    gdi::HGDIOBJ prev = gdi::SelectObject(dc_, font_.handle());
    if (!old_font_) old_font_ = prev;
  }
}

// The image is made on first need and starts in the back colour, which is
// what an untouched surface shows anyway.
void PictureBox::EnsureImage() {
  if (bitmap_) return;
  Changed();
  if (!dc_) {
    dc_ = gdi::CreateCompatibleDC(nullptr);
    ApplyDcState();
  }
  bitmap_ = gdi::CreateCompatibleBitmap(nullptr, std::max(1, scale_width()), std::max(1, scale_height()));
  gdi::HGDIOBJ prev = gdi::SelectObject(dc_, bitmap_);
  if (!old_bitmap_) old_bitmap_ = prev;
  PaintContext pc(dc_, {0, 0, scale_width(), scale_height()}, {0, 0, scale_width(), scale_height()});
  pc.Fill({0, 0, scale_width(), scale_height()}, back_color_);
}

// A new size gets a new image; what the old one held is kept at (0, 0).
void PictureBox::Resized() {
  Changed();
  if (!bitmap_) return;
  gdi::HBITMAP old = bitmap_;
  bitmap_ = nullptr;
  gdi::HDC keep = gdi::CreateCompatibleDC(nullptr);
  gdi::SelectObject(dc_, old_bitmap_);
  gdi::HGDIOBJ keep_old = gdi::SelectObject(keep, old);
  EnsureImage();
  const gdi::BitmapView v = gdi::ViewBitmap(old);
  gdi::BitBlt(dc_, 0, 0, v.width, v.height, keep, 0, 0, gdi::SRCCOPY);
  gdi::SelectObject(keep, keep_old);
  gdi::DeleteDC(keep);
  gdi::DeleteObject(old);
}

gdi::HDC PictureBox::hDC() {
  EnsureImage();
  Changed(); // whatever is drawn through it
  return dc_;
}

void PictureBox::Cls() {
  Changed();
  if (bitmap_) {
    PaintContext pc(dc_, {0, 0, scale_width(), scale_height()}, {0, 0, scale_width(), scale_height()});
    pc.Fill({0, 0, scale_width(), scale_height()}, back_color_);
  }
  // Without an image the surface already shows only its back colour.
  Invalidate();
}

void PictureBox::LoadPicture(media::Picture picture) {
  picture_ = std::move(picture);
  Changed();
  const bool draws = picture_.type() == media::kPicTypeBitmap || picture_.type() == media::kPicTypeIcon;
  if (bitmap_ || draws) {
    EnsureImage();
    PaintContext pc(dc_, {0, 0, scale_width(), scale_height()}, {0, 0, scale_width(), scale_height()});
    // A bitmap as large as the image replaces every pixel: the fill would be lost.
    // Its size only: the picture's pixels are neither written nor handed out.
    gdi::BITMAP drawn{};
    if (picture_.type() == media::kPicTypeBitmap) gdi::GetObject(picture_.handle(), sizeof drawn, &drawn);
    const bool covers = std::min(int(drawn.bmWidth), picture_.width()) >= scale_width() &&
                        std::min(int(drawn.bmHeight), picture_.height()) >= scale_height();
    if (!covers) pc.Fill({0, 0, scale_width(), scale_height()}, back_color_);
    pc.DrawPicture(picture_, 0, 0);
  }
  Invalidate();
}

// A framebuffer that still holds all this box painted last time, with its
// look unchanged since, would not change by a pixel: the stage shown again.
void PictureBox::Paint(PaintContext& pc) {
  Window& w = window();
  const bool framebuffer = pc.dc() == w.framebuffer_dc();
  if (framebuffer && w.StillHolds(this, pc.rect(), look_)) return;
  const int i = inset();
  const Rect inner{i, i, scale_width(), scale_height()};
  if (bitmap_) pc.Blit(inner, dc_, 0, 0);
  else pc.Fill(inner, back_color_);
  if (border_ == Border::FixedSingle) pc.Sunken({0, 0, width(), height()});
  if (framebuffer && pc.clip() == pc.rect()) w.Holds(this, pc.rect(), look_);
}

} // namespace forms
