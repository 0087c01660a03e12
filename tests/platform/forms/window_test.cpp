// Window placement, frame and icon as the backend receives them; label
// layout; a graphical button's face; lazily made backing images.
#include <gtest/gtest.h>

#include "tests/support/ui_harness.h"

namespace {

constexpr gdi::COLORREF kWhite = gdi::RGB(255, 255, 255);

TEST(Window, CentredOrPlacedByCodeInOuterScreenPixels) {
  test_support::UiHarness h;
  h.backend().SetScreenSize(1000, 800);
  auto& centred = h.Make<forms::Window>("Centred");
  centred.set_client_size(605, 521);
  centred.set_caption(u"ルミナ ノクターン");
  auto& placed = h.Make<forms::Window>("Placed");
  placed.set_client_size(419, 49);
  placed.set_border_style(forms::WindowBorder::None);
  placed.set_show_in_taskbar(false);
  h.Start(centred);
  // Read only once the window is up; a positive top size proves there is a caption bar, so the
  // outer-width check below isn't comparing the bare client width with itself.
  const forms::FrameSizes f = centred.frame_sizes();
  EXPECT_GT(f.top, 0);
  EXPECT_EQ(centred.width(), 605 + f.left + f.right);
  // Centring uses the outer size, frame included, and the halves truncate, so the expected values
  // must be worked out in integers too.
  EXPECT_EQ(centred.left(), (1000 - centred.width()) / 2);
  EXPECT_EQ(centred.top(), (800 - centred.height()) / 2);

  // Offsets in twips from the other window's outer corner.
  placed.Move(centred.left() + 1600 / forms::kTwipsPerPixel, centred.top() + 6500 / forms::kTwipsPerPixel);
  h.Call([&] { placed.Show(); });
  const auto* r = h.backend().Find(placed.native_id());
  ASSERT_NE(r, nullptr);
  // At 15 twips to a pixel the divisions truncate: 1600 / 15 gives 106 and 6500 / 15 gives 433.
  // The position was set before Show, so it must survive until the native window is made.
  EXPECT_EQ(r->x, centred.left() + 106);
  EXPECT_EQ(r->y, centred.top() + 433);
  EXPECT_EQ(r->spec.frame, backend::Frame::None);
  EXPECT_FALSE(r->spec.in_taskbar);
  EXPECT_EQ(h.backend().Find(centred.native_id())->spec.caption, "ルミナ ノクターン");
  placed.set_left(5); // moves the shown window
  // Read through the same record with no settling in between: the move reaches the backend within
  // the setter.
  EXPECT_EQ(r->x, 5);
  EXPECT_EQ(placed.left(), 5);
}

TEST(Window, TheIconReachesTheBackendAtBothSizes) {
  test_support::UiHarness h;
  auto& w = h.Make<forms::Window>("Icon");
  // Bitmap words are 0x00RRGGBB, so this is red, while a COLORREF holds red in its low byte. One
  // flat colour keeps the expected pixels independent of how the icon is scaled.
  std::vector<std::uint32_t> bits(8 * 8, 0x00FF0000);
  w.set_icon(
      forms::WindowIcon::FromPicture(media::Picture::FromBitmap(gdi::CreateBitmap(8, 8, 1, 32, bits.data()), 8, 8)));
  h.Start(w);
  const auto* r = h.backend().Find(w.native_id());
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->icon32.size(), 32u * 32u);
  ASSERT_EQ(r->icon16.size(), 16u * 16u);
  EXPECT_EQ(r->icon32[0], 0x00FF0000u);
  // Index 255 is the last pixel of the 16 by 16 image, 15 * 16 + 15.
  EXPECT_EQ(r->icon16[255], 0x00FF0000u);
  EXPECT_TRUE(forms::WindowIcon::FromPicture(media::Picture()).pixels32.empty());
}

// Three labels with the same glyph differ only in alignment, each in its own 20-pixel band. Black
// text on a transparent label over white leaves the glyph as the only ink in a band, which
// InkColumns relies on.
struct Labels : forms::Window {
  Labels() : Window("Labels") {
    set_client_size(300, 200);
    set_back_color(kWhite);
    for (forms::Label* l : {&left, &centre, &right}) {
      l->set_caption(u"▼");
      l->set_back_style(forms::BackStyle::Transparent);
      l->set_fore_color(gdi::RGB(0, 0, 0));
    }
    centre.set_alignment(forms::Alignment::Center);
    right.set_alignment(forms::Alignment::Right);
  }
  forms::Label left{*this, "left", 0, 0, 100, 20};
  forms::Label centre{*this, "centre", 0, 30, 100, 20};
  forms::Label right{*this, "right", 0, 60, 100, 20};
  // Starts without a caption and lies below the three measured bands, so it adds no ink to them.
  forms::Label sized{*this, "sized", 0, 100, 5, 5};
};

// The columns of a band of the window that hold text (not white).
std::pair<int, int> InkColumns(const forms::Window& w, int top, int height) {
  // Stays -1 when the band is blank, so a caller must check for that before using the columns.
  int first = -1, last = -1;
  for (int x = 0; x < w.client_width(); ++x)
    for (int y = top; y < top + height; ++y)
      if (w.PixelAt(x, y) != kWhite) {
        // Columns are scanned left to right, so the first hit is kept while the last is
        // overwritten by every later one.
        if (first < 0) first = x;
        last = x;
      }
  return {first, last};
}

TEST(Label, AlignsItsTextAndSizesItselfToIt) {
  test_support::UiHarness h;
  auto& w = h.Make<Labels>();
  h.Start(w);
  const auto [l0, l1] = InkColumns(w, 0, 20);
  const auto [c0, c1] = InkColumns(w, 30, 20);
  const auto [r0, r1] = InkColumns(w, 60, 20);
  ASSERT_GE(l0, 0);
  EXPECT_LT(l0, 4);
  // The middle of the ink is compared with the middle of a 100-pixel label; the tolerance allows
  // for blank space around the glyph.
  EXPECT_NEAR((c0 + c1) / 2.0, 50, 4);
  EXPECT_GT(r1, 95);
  EXPECT_EQ(l1 - l0, r1 - r0);

  // Turned on before the caption is set, so the new text has to grow the label from its 5 by 5
  // start.
  w.sized.set_auto_size(true);
  w.sized.set_caption(u"Thank you for your playing.");
  const int one_line_w = w.sized.width(), one_line_h = w.sized.height();
  EXPECT_GT(one_line_w, 100);
  EXPECT_GT(one_line_h, 8);
  w.sized.set_word_wrap(true);
  // Narrower than the single line measured above, which was over 100 pixels, so the text needs at
  // least two lines. With wrapping on, the width stays as set and only the height follows the
  // text.
  w.sized.set_width(60);
  w.sized.set_caption(u"Thank you for your playing.");
  EXPECT_EQ(w.sized.width(), 60);
  EXPECT_GE(w.sized.height(), 2 * one_line_h);
}

struct Face : forms::Window {
  Face() : Window("Face") {
    set_client_size(300, 60);
    button.set_style(forms::ButtonStyle::Graphical);
    button.set_back_color(gdi::RGB(179, 139, 115));
    std::vector<std::uint32_t> bits(20 * 10, 0x0000FF00);
    button.set_picture(media::Picture::FromBitmap(gdi::CreateBitmap(20, 10, 1, 32, bits.data()), 20, 10));
  }
  forms::CommandButton button{*this, "button", 8, 8, 100, 30};
};

TEST(CommandButton, AGraphicalFaceShowsItsPictureCentredOnTheFaceColour) {
  test_support::UiHarness h;
  auto& w = h.Make<Face>();
  h.Start(w);
  // The 20 by 10 picture centred on the 100 by 30 face covers columns 40 to 59 and rows 10 to 19,
  // so (50, 15) is inside it and (10, 15) is left of it.
  EXPECT_EQ(w.PixelAt(8 + 50, 8 + 15), gdi::RGB(0, 255, 0));     // the picture's middle
  EXPECT_EQ(w.PixelAt(8 + 10, 8 + 15), gdi::RGB(179, 139, 115)); // the face beside it
}

struct Surfaces : forms::Window {
  Surfaces() : Window("Surfaces") { set_client_size(605, 521); }
  forms::ControlArray<forms::PictureBox> chara{*this, "chara", 23};
};

TEST(PictureBox, OffScreenImagesAreMadeOnlyWhenUsed) {
  test_support::UiHarness h;
  auto& w = h.Make<Surfaces>();
  // Column 608 is past the 605-pixel client width, so showing the window needs none of these
  // surfaces.
  for (int i = 0; i < w.chara.size(); ++i) w.chara[i].Move(608, 0, 200, 400);
  const int bitmaps = gdi::CountLiveObjects().bitmaps;
  h.Start(w);
  EXPECT_EQ(gdi::CountLiveObjects().bitmaps, bitmaps + 1); // the framebuffer alone
  // Asking for the device context is what makes the image, at the size given by Move; the other 22
  // boxes still have none.
  const gdi::BitmapView v = gdi::ViewBitmap(gdi::SelectedBitmap(w.chara[7].hDC()));
  EXPECT_EQ(v.width, 200);
  EXPECT_EQ(v.height, 400);
  EXPECT_EQ(gdi::CountLiveObjects().bitmaps, bitmaps + 2);
}

} // namespace

namespace {

// An icon whose left half is transparent by its mask.
media::Picture HalfIcon() {
  gdi::HBITMAP mask = gdi::CreateBitmap(8, 8, 1, 1, nullptr);
  gdi::HBITMAP colour = gdi::CreateBitmap(8, 8, 1, 32, nullptr);
  gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
  gdi::HGDIOBJ old = gdi::SelectObject(dc, mask);
  // In an icon mask white means the background shows through and black means opaque.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) gdi::SetPixelV(dc, x, y, x < 4 ? kWhite : gdi::RGB(0, 0, 0));
  gdi::SelectObject(dc, colour);
  // The colour bitmap is black under the transparent half, because icon drawing combines it with
  // the background by XOR and other values would alter what shows there.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) gdi::SetPixelV(dc, x, y, x < 4 ? gdi::RGB(0, 0, 0) : gdi::RGB(255, 0, 0));
  // Puts the original bitmap back so that neither of ours is still selected when the icon is built
  // from them and they are deleted.
  gdi::SelectObject(dc, old);
  gdi::DeleteDC(dc);
  gdi::ICONINFO info{gdi::TRUE, 0, 0, mask, colour};
  gdi::HICON icon = gdi::CreateIconIndirect(&info);
  gdi::DeleteObject(mask);
  gdi::DeleteObject(colour);
  return media::Picture::FromIcon(icon, 8, 8);
}

struct Marker : forms::Window {
  Marker() : Window("Marker") {
    set_client_size(50, 50);
    set_back_color(kWhite);
    huki.set_picture(HalfIcon());
  }
  forms::Image huki{*this, "huki", 10, 10, 8, 8};
};

TEST(Image, DrawsAnIconThroughItsMask) {
  test_support::UiHarness h;
  auto& w = h.Make<Marker>();
  h.Start(w);
  // The image starts at x = 10, so 11 is icon column 1, in the masked half, and 16 is column 6, in
  // the red half.
  EXPECT_EQ(w.PixelAt(11, 12), kWhite);              // transparent: the window shows
  EXPECT_EQ(w.PixelAt(16, 12), gdi::RGB(255, 0, 0)); // opaque
  EXPECT_EQ(w.huki.picture().type(), media::kPicTypeIcon);
}

TEST(Window, AnIconsMaskBecomesTheWindowIconsAlpha) {
  test_support::UiHarness h;
  auto& w = h.Make<forms::Window>("Icon");
  w.set_icon(forms::WindowIcon::FromPicture(HalfIcon()));
  // Counted with one icon already set, so replacing it with an equal one must leave the totals
  // unchanged.
  const gdi::LiveObjects before = gdi::CountLiveObjects();
  w.set_icon(forms::WindowIcon::FromPicture(HalfIcon()));
  EXPECT_EQ(gdi::CountLiveObjects(), before); // the picture and every copy released
  h.Start(w);
  const auto* r = h.backend().Find(w.native_id());
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->icon32_alpha.size(), 32u * 32u);
  ASSERT_EQ(r->icon16_alpha.size(), 16u * 16u);
  // Scaling 8 to 32 makes each icon column four wide, so the mask's edge falls at column 16;
  // columns 3 and 20 lie on either side of it.
  EXPECT_EQ(r->icon32_alpha[5 * 32 + 3], 0);    // the transparent left half
  EXPECT_EQ(r->icon32_alpha[5 * 32 + 20], 255); // the opaque right half
  EXPECT_EQ(r->icon32[5 * 32 + 20], 0x00FF0000u);
  EXPECT_EQ(r->icon16_alpha[15], 255);
}

} // namespace

namespace {

TEST(Window, AFullscreenWindowShowsItsContentAtTheLargestWholeScaleCentredOnBlack) {
  test_support::UiHarness h;
  auto& w = h.Make<forms::Window>("Fixed");
  w.set_client_size(300, 300);
  w.set_back_color(kWhite);
  int clicks = 0;
  w.on_click = [&] { ++clicks; };
  h.Start(w);
  const auto id = w.native_id();
  const auto& r = *h.backend().Find(id);
  struct Case {
    // For 1300 by 1100 the factors are 4 and 3, so scale 3 gives a 900-pixel square at ((1300 -
    // 900) / 2, (1100 - 900) / 2) = (200, 100). A width of 599 is one short of scale 2, and its
    // offset 299 / 2 truncates to 149.
    int width, height, scale, x, y;
  };
  // The smaller of the two whole factors that fit decides; the rest is border.
  for (const Case& c : {Case{1300, 1100, 3, 200, 100}, Case{700, 1300, 2, 50, 350}, Case{599, 900, 1, 149, 300}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    h.backend().SetScreenSize(c.width, c.height);
    h.Call([&] { w.set_fullscreen(true); });
    h.Settle();
    EXPECT_EQ(r.fit.scale, c.scale);
    EXPECT_EQ(r.fit.x, c.x);
    EXPECT_EQ(r.fit.y, c.y);
    EXPECT_EQ(h.backend().PresentedPixel(id, c.x, c.y), 0x00FFFFFFu);
    // The last content pixel: with the first corner and the border checks it pins down the scaled
    // square's extent.
    EXPECT_EQ(h.backend().PresentedPixel(id, c.x + 300 * c.scale - 1, c.y + 300 * c.scale - 1), 0x00FFFFFFu);
    EXPECT_EQ(h.backend().PresentedPixel(id, c.x - 1, c.y), c.x > 0 ? 0u : 0xFFFFFFFFu);
    EXPECT_EQ(h.backend().PresentedPixel(id, c.x, c.y - 1), 0u);
    // A click on the black border is nobody's; on the content it is the window's.
    const int before = clicks;
    h.ClickAtScaled(w, c.x - 1, c.y - 1);
    EXPECT_EQ(clicks, before);
    // The middle of the content in screen pixels, 200 + 150 * 3 = 650 across in the first case.
    h.ClickAtScaled(w, c.x + 150 * c.scale, c.y + 150 * c.scale);
    EXPECT_EQ(clicks, before + 1);
    h.Call([&] { w.set_fullscreen(false); });
    h.Settle();
    // Out of it, the window is at its own size again; Ctrl+0 is no key of the toolkit's.
    h.Press('0', forms::kCtrlMask);
    // Checked after the key press, so a zoom shortcut that resized the image would show up here.
    EXPECT_EQ(r.image_width, 300);
    EXPECT_EQ(r.image_height, 300);
    EXPECT_EQ(r.fit.scale, 1);
  }
}

} // namespace
