// Painting: backing images, frames, clipping, refresh now versus soon, and
// the presentation scale.
#include <gtest/gtest.h>

#include "tests/support/ui_harness.h"

namespace {

// Draws into the images behind picture boxes and follows the pixels through three stages. A box's
// own image is read through its hDC, the window's framebuffer through PixelAt, and what reached
// the screen through the backend's PresentedPixel or window record. The first two give COLORREF
// values and the last gives the backend's layout, so Rgb converts before they are compared. Each
// test makes its window in a harness and starts it before reading any pixel. Steps that must run
// with no pump in between share a single h.Call.
constexpr gdi::COLORREF kBack = gdi::RGB(10, 20, 30);
constexpr gdi::COLORREF kRed = gdi::RGB(255, 0, 0);
constexpr gdi::COLORREF kBlue = gdi::RGB(0, 0, 255);

// 0x00BBGGRR as the backend's 0x00RRGGBB.
std::uint32_t Rgb(gdi::COLORREF c) {
  // Red and blue trade places: RGB(10, 20, 30) is 0x001E140A as a COLORREF and comes out as
  // 0x000A141E.
  return (std::uint32_t(gdi::GetRValue(c)) << 16) | (std::uint32_t(gdi::GetGValue(c)) << 8) | gdi::GetBValue(c);
}

// The bitmap's 32-bit words have red in the high colour byte, as the backend's do, so the COLORREF
// goes through Rgb before it fills them.
media::Picture SolidPicture(int w, int h, gdi::COLORREF colour) {
  std::vector<std::uint32_t> bits(std::size_t(w) * h, Rgb(colour));
  return media::Picture::FromBitmap(gdi::CreateBitmap(w, h, 1, 32, bits.data()), w, h);
}

// The sizes carry the cases. The frame takes 2 pixels from each side of main, so its 604 x 400
// leaves an image of 600 x 396, and one column of the window, x 604, stays free beside it. The
// constructor body can set up the controls because members are built before it runs.
struct Stage : forms::Window {
  Stage() : Window("Stage") {
    set_client_size(605, 521);
    set_back_color(kBack);
    main.set_border_style(forms::Border::FixedSingle);
    main.set_back_color(gdi::RGB(0, 0, 0));
    back.set_back_color(kBlue);
  }
  forms::PictureBox main{*this, "main", 0, 0, 604, 400};
  forms::Image marker{main, "marker", 590, 380, 32, 32};   // reaches past main's drawing area
  forms::PictureBox back{*this, "back", 608, 0, 600, 400}; // off the client area
};

// Image coordinates start inside the frame: pixel (0, 0) appears at window (2, 2) and the last
// one, (599, 395), at (601, 397). The pixels one step further out belong to the frame and must not
// turn red.
TEST(PictureBox, AFramedSurfaceShowsItsInnerBackingImage) {
  test_support::UiHarness h;
  auto& w = h.Make<Stage>();
  h.Start(w);
  const gdi::BitmapView v = gdi::ViewBitmap(gdi::SelectedBitmap(w.main.hDC()));
  EXPECT_EQ(v.width, 600);
  EXPECT_EQ(v.height, 396);
  EXPECT_EQ(v.bits_per_pixel, 32);
  gdi::SetPixelV(w.main.hDC(), 0, 0, kRed);
  gdi::SetPixelV(w.main.hDC(), 599, 395, kRed);
  w.main.RefreshNow();
  EXPECT_EQ(w.PixelAt(2, 2), kRed);
  EXPECT_EQ(w.PixelAt(601, 397), kRed);
  EXPECT_NE(w.PixelAt(1, 1), kRed); // the frame
  EXPECT_NE(w.PixelAt(602, 398), kRed);
  EXPECT_EQ(w.PixelAt(604, 0), kBack); // the window beside it
}

TEST(PictureBox, RefreshNowPresentsAtOnceInvalidateAtTheNextPump) {
  test_support::UiHarness h;
  auto& w = h.Make<Stage>();
  h.Start(w);
  const auto id = w.native_id();
  std::uint32_t after_refresh = 0, after_invalidate = 0, after_pump = 0;
  // All of this runs in one call, so nothing pumps between Invalidate and the reading after it;
  // DoEvents is the first chance for the second pixel to be shown. With the 2-pixel frame, image
  // (20, 10) is read at window (22, 12).
  h.Call([&] {
    gdi::SetPixelV(w.main.hDC(), 10, 10, kRed);
    w.main.RefreshNow();
    after_refresh = h.backend().PresentedPixel(id, 12, 12);
    gdi::SetPixelV(w.main.hDC(), 20, 10, kBlue);
    w.main.Invalidate();
    after_invalidate = h.backend().PresentedPixel(id, 22, 12);
    forms::DoEvents();
    after_pump = h.backend().PresentedPixel(id, 22, 12);
  });
  EXPECT_EQ(after_refresh, Rgb(kRed));
  EXPECT_EQ(after_invalidate, 0u); // still the black it showed
  EXPECT_EQ(after_pump, Rgb(kBlue));
}

// The picture is 50 wide and 500 high on a surface of 600 x 400. Column 49 is therefore red down
// to row 399, while column 50 and the earlier dot at (100, 100) show the back colour.
TEST(PictureBox, LoadPictureResetsToTheBackColourAndClipsThePicture) {
  test_support::UiHarness h;
  auto& w = h.Make<Stage>();
  h.Start(w);
  gdi::SetPixelV(w.back.hDC(), 100, 100, kRed);    // to be wiped
  w.back.LoadPicture(SolidPicture(50, 500, kRed)); // taller than the surface
  EXPECT_EQ(w.back.picture().width(), 50);
  EXPECT_EQ(w.back.picture().type(), media::kPicTypeBitmap);
  gdi::HDC dc = w.back.hDC();
  EXPECT_EQ(gdi::GetPixel(dc, 0, 0), kRed);
  EXPECT_EQ(gdi::GetPixel(dc, 49, 399), kRed);
  EXPECT_EQ(gdi::GetPixel(dc, 50, 0), kBlue);
  EXPECT_EQ(gdi::GetPixel(dc, 100, 100), kBlue);
  w.back.Cls();
  EXPECT_EQ(gdi::GetPixel(dc, 0, 0), kBlue);
  // The off-screen surface never reaches the framebuffer.
  w.back.RefreshNow();
  EXPECT_EQ(w.PixelAt(604, 100), kBack);
}

TEST(PictureBox, LoadPictureOfACoveringBitmapLeavesNoEarlierPixel) {
  test_support::UiHarness h;
  auto& w = h.Make<Stage>();
  h.Start(w);
  // The context is fetched once and read after both loads, so the test also requires LoadPicture
  // to keep drawing to the image this handle refers to.
  gdi::HDC dc = w.back.hDC();
  gdi::SetPixelV(dc, 599, 399, kRed);
  std::vector<std::uint32_t> bits(std::size_t(601) * 400);
  // Multiplying by an odd number and keeping 24 bits gives a different value for each index below
  // 2^24. The 240400 pixels here thus all differ, and a picture drawn a row or column off cannot
  // pass. The rows are 601 long, one more than the surface shows, which is why the check steps by
  // 601 but stops at x 599.
  for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = std::uint32_t(i * 2654435761u) & 0xFFFFFF;
  w.back.LoadPicture(media::Picture::FromBitmap(gdi::CreateBitmap(601, 400, 1, 32, bits.data()), 601, 400));
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 600; ++x)
      ASSERT_EQ(Rgb(gdi::GetPixel(dc, x, y)), bits[std::size_t(y) * 601 + std::size_t(x)]) << x << ", " << y;
  // One row short of the image: the row below is the back colour.
  w.back.LoadPicture(SolidPicture(600, 399, kRed));
  EXPECT_EQ(gdi::GetPixel(dc, 599, 398), kRed);
  EXPECT_EQ(gdi::GetPixel(dc, 599, 399), kBlue);
}

// Showing a picture only reads it: what is kept of its pixels elsewhere
// (the edge masks of a sprite) stays valid across loads.
TEST(PictureBox, LoadPictureLeavesThePicturesVersionAsItWas) {
  test_support::UiHarness h;
  auto& w = h.Make<Stage>();
  h.Start(w);
  const media::Picture sprite = SolidPicture(200, 400, kRed);
  const gdi::HBITMAP bitmap = static_cast<gdi::HBITMAP>(sprite.handle());
  const gdi::BitmapVersion before = gdi::VersionOf(bitmap);
  // The comparison after the loads means something only if the bitmap has a known version to begin
  // with.
  ASSERT_TRUE(before.known);
  w.back.LoadPicture(sprite.Share());
  w.back.LoadPicture(sprite.Share());
  EXPECT_EQ(gdi::VersionOf(bitmap), before);
  EXPECT_EQ(gdi::GetPixel(w.back.hDC(), 199, 399), kRed);
}

TEST(Painting, ChildrenAreClippedToTheirContainer) {
  test_support::UiHarness h;
  auto& w = h.Make<Stage>();
  w.marker.set_picture(SolidPicture(32, 32, kRed));
  h.Start(w);
  // The marker starts at window (592, 382) and unclipped would run to (623, 413). The points
  // tested at (602, 398), (604, 398) and (600, 402) lie in that range, so each would be red if
  // clipping to main's drawing area failed.
  EXPECT_EQ(w.PixelAt(2 + 590, 2 + 380), kRed);
  EXPECT_EQ(w.PixelAt(601, 397), kRed); // the last pixel of main's drawing area
  EXPECT_NE(w.PixelAt(602, 398), kRed); // main's frame
  EXPECT_EQ(w.PixelAt(604, 398), kBack);
  EXPECT_EQ(w.PixelAt(610, 410), gdi::CLR_INVALID); // outside the window
  EXPECT_EQ(w.PixelAt(600, 402), kBack);            // below main
  w.marker.set_visible(false);
  h.Settle();
  EXPECT_EQ(w.PixelAt(595, 385), gdi::RGB(0, 0, 0));
}

TEST(Painting, LeavesNoObjectsBehind) {
  test_support::UiHarness h;
  auto& w = h.Make<Stage>();
  w.marker.set_picture(SolidPicture(32, 32, kRed));
  h.Start(w);
  // Called for its effect, before the count: any objects main needs for its context then belong to
  // the baseline and are not taken for leftovers of painting.
  w.main.hDC();
  const gdi::LiveObjects before = gdi::CountLiveObjects();
  h.Call([&] {
    w.main.RefreshNow();
    w.Invalidate();
    forms::DoEvents();
  });
  EXPECT_EQ(gdi::CountLiveObjects(), before);
}

// Presentation scale: every pixel becomes a scale x scale block, and a
// pointer at a screen position reaches the control under it.
struct Grid : forms::Window {
  Grid() : Window("Grid") {
    set_client_size(40, 30);
    set_back_color(kBack);
    left.set_back_color(kRed);
    right.set_back_color(kBlue);
    left.on_click = [this] { clicked = "left"; };
    right.on_click = [this] { clicked = "right"; };
  }
  forms::PictureBox left{*this, "left", 0, 0, 20, 30};
  forms::PictureBox right{*this, "right", 20, 0, 20, 30};
  std::string clicked;
};

TEST(Scale, EachPixelBecomesABlockAndPointersMapBack) {
  std::vector<std::uint32_t> at_one;
  // Scale 1 has to come first, since its image is the reference for the scale 2 round.
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    test_support::UiHarness h(scale);
    auto& w = h.Make<Grid>();
    h.Start(w);
    gdi::SetPixelV(w.left.hDC(), 3, 4, kBlue);
    w.left.RefreshNow();
    const auto* r = h.backend().Find(w.native_id());
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->image_width, 40 * scale);
    ASSERT_EQ(r->image_height, 30 * scale);
    if (scale == 1) {
      at_one = r->image;
    } else {
      // The bounds are the 40 x 30 window doubled. Integer division maps each screen pixel to its
      // source: (7, 9) is compared with (3, 4), the blue dot.
      for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
          ASSERT_EQ(r->image[std::size_t(y) * 80 + x], at_one[std::size_t(y / 2) * 40 + x / 2]) << x << "," << y;
    }
    // Screen x 41 is window x 20 at scale 2: the right surface.
    h.ClickAtScaled(w, 19 * scale, 5 * scale);
    EXPECT_EQ(w.clicked, "left");
    // The last screen column of the block for window x 20: 20 at scale 1, 41 at scale 2. The click
    // before it used x 19, so the two meet at the edge between the surfaces.
    h.ClickAtScaled(w, 20 * scale + scale - 1, 5 * scale);
    EXPECT_EQ(w.clicked, "right");
  }
  // Without this, the two scales could agree on an image in which the dot was never painted.
  EXPECT_EQ(at_one[4 * 40 + 3], Rgb(kBlue));
}

// A picture box refreshed again while the framebuffer still holds what it
// painted, and its look is unchanged, is not painted again. Whatever came
// between, the refresh leaves the framebuffer and the screen as a repaint of
// the whole window from scratch would.
struct Covered : Stage {
  // Title and cover start hidden, so a case that shows one changes what lies over main without
  // touching main's own image.
  Covered() {
    cover.set_back_style(forms::BackStyle::Opaque);
    cover.set_back_color(kRed);
    cover.set_visible(false);
    title.set_caption(u"Chapter 1");
    title.set_back_style(forms::BackStyle::Transparent);
    title.set_fore_color(gdi::RGB(255, 255, 255));
    title.set_visible(false);
  }
  forms::Label title{main, "title", 192, 168, 209, 33};  // inside main
  forms::Label cover{*this, "cover", 400, 300, 100, 50}; // over main
};

// Each case gets a fresh harness and window, so none inherits another's framebuffer. The operation
// runs between two refreshes of main; the result is then compared, inside main's rectangle, with a
// repaint of the whole window.
TEST(Painting, ARefreshOfAnUnchangedBoxShowsWhatAWholeRepaintShows) {
  const struct {
    const char* between;
    std::function<void(Covered&)> op;
  } cases[] = {
      {"nothing", [](Covered&) {}},
      {"drawing through its context", [](Covered& w) { gdi::SetPixelV(w.main.hDC(), 40, 50, kRed); }},
      {"a clear in another colour",
       [](Covered& w) {
         w.main.set_back_color(kBlue);
         w.main.Cls();
       }},
      {"a picture loaded", [](Covered& w) { w.main.LoadPicture(SolidPicture(300, 200, kBlue)); }},
      {"a child shown", [](Covered& w) { w.title.set_visible(true); }},
      {"a child shown, painted alone and hidden",
       [](Covered& w) {
         // Leaves the title's pixels in the framebuffer although main's image never changed.
         // Comparing only that image would miss them, and the next refresh has to paint them over.
         w.title.set_visible(true);
         w.RefreshNow(w.title.RectInWindow());
         w.title.set_visible(false);
       }},
      {"a control over it shown, painted alone and hidden",
       [](Covered& w) {
         w.cover.set_visible(true);
         w.RefreshNow(w.cover.RectInWindow());
         w.cover.set_visible(false);
       }},
      {"a child reaching past it painted",
       [](Covered& w) {
         w.marker.set_visible(true);
         w.marker.set_picture(SolidPicture(32, 32, kBlue));
         w.RefreshNow(w.marker.RectInWindow());
         w.marker.set_visible(false);
       }},
      {"a part refreshed after drawing",
       [](Covered& w) {
         gdi::SetPixelV(w.main.hDC(), 300, 100, kBlue);
         gdi::SetPixelV(w.main.hDC(), 10, 10, kBlue);
         // The rectangle covers x 250 to 349 and y 50 to 149. The dot at image (300, 100) falls
         // inside it at window (302, 102); the one at (10, 10) does not, so the refresh that
         // follows must still bring it out.
         w.RefreshNow({250, 50, 100, 100});
       }},
      {"the frame taken away", [](Covered& w) { w.main.set_border_style(forms::Border::None); }},
      {"moved", [](Covered& w) { w.main.Move(1, 0, 604, 400); }},
      {"the window resized", [](Covered& w) { w.set_client_size(605, 520); }},
      {"the window's background repainted",
       [](Covered& w) {
         w.set_back_color(kBlue);
         w.RefreshNow();
       }},
  };
  for (const auto& c : cases) {
    test_support::UiHarness h;
    auto& w = h.Make<Covered>();
    w.marker.set_visible(false);
    h.Start(w);
    std::vector<gdi::COLORREF> refreshed, repainted;
    std::vector<std::uint32_t> shown;
    auto frame = [&w] {
      std::vector<gdi::COLORREF> all;
      for (int y = 0; y < 410; ++y)
        for (int x = 0; x < 605; ++x) all.push_back(w.PixelAt(x, y));
      return all;
    };
    h.Call([&] {
      // Dots along the diagonal, with varying red, make a shifted or stale image visible, as when
      // main moves by one pixel.
      for (int y = 0; y < 396; y += 3) gdi::SetPixelV(w.main.hDC(), y, y, gdi::RGB(y % 256, 90, 200));
      w.main.RefreshNow();
      w.main.RefreshNow(); // the framebuffer holds it now
      c.op(w);
      w.main.RefreshNow();
      // The framebuffer and the screen must both be recorded before the whole window is repainted,
      // or the repaint would be compared with itself.
      refreshed = frame();
      for (int y = 0; y < 410; ++y)
        for (int x = 0; x < 605; ++x) shown.push_back(h.backend().PresentedPixel(w.native_id(), x, y));
      w.RefreshNow();
      repainted = frame();
    });
    // Read after the operation, because one case moves main to x 1. The loops also stop at 605 and
    // 410, the size of the recorded frames, so the index stays within them.
    const forms::Rect main = w.main.RectInWindow();
    bool presented = true;
    for (int y = main.y; y < main.y + main.height && y < 410; ++y)
      for (int x = main.x; x < main.x + main.width && x < 605; ++x) {
        const std::size_t i = std::size_t(y) * 605 + std::size_t(x);
        // The result is gathered in a flag, giving one failure that names the case instead of one
        // for each of up to 241600 pixels.
        presented = presented && shown[i] == Rgb(refreshed[i]);
      }
    // Outside main a refresh of main need not have shown what changed there.
    bool same = true;
    for (int y = main.y; y < main.y + main.height && y < 410; ++y)
      for (int x = main.x; x < main.x + main.width && x < 605; ++x) {
        const std::size_t i = std::size_t(y) * 605 + std::size_t(x);
        same = same && refreshed[i] == repainted[i];
      }
    EXPECT_TRUE(same) << "after " << c.between;
    EXPECT_TRUE(presented) << "after " << c.between;
  }
}

} // namespace
