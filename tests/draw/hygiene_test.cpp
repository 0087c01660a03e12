// Every operation, in both mask modes, gives the contexts passed to it their
// colours back and leaves no platform object alive.
#include <gtest/gtest.h>

#include <functional>

#include "draw/bitmap_paths.h"
#include "tests/draw/draw_fixture.h"

namespace drawtest {
namespace {

using namespace DrawEffect;

// A table of named lambdas gives the drawing calls one common signature, so a single loop can put
// each of them through the same check. For each entry the loop paints the sprite on two new
// canvases, sets four distinct colours in their contexts, counts the live objects, runs the entry,
// then compares the count and the colours. The picture and the icon are made once before the loop
// and shared by the entries, so they are in the count both before and after. The suite's parameter
// goes into mask_mode before the first draw, so the whole table runs once per mode.
struct Operation {
  const char* name;
  std::function<void(gdi::HDC dest, gdi::HDC source, const PictureRef& picture, const PictureRef& icon)> run;
};

class ResourceHygiene : public DrawTest, public ::testing::WithParamInterface<int> {};

TEST_P(ResourceHygiene, ColoursComeBackAndNoObjectOutlivesTheCall) {
  mask_mode = std::int16_t(GetParam());
  const Operation operations[] = {
      {"DrawPictureTransparent",
       [](gdi::HDC d, gdi::HDC, const PictureRef& p, const PictureRef&) { DrawPictureTransparent(d, 1, 1, 5, 5, p); }},
      {"DrawPictureTransparent raster path",
       [](gdi::HDC d, gdi::HDC, const PictureRef& p, const PictureRef&) {
         detail::BitmapGeometry g;
         // A failed ASSERT_TRUE returns from this lambda alone, so the loop still checks colours
         // and objects and goes on to the next entry. The width of -5 asks for the mirrored plan.
         ASSERT_TRUE(detail::PlanBitmapDraw(p.handle, -5, 5, &g));
         detail::DrawBitmapStepwise(d, 1, 1, g, p.handle);
       }},
      {"DrawPictureTransparent mirrored",
       [](gdi::HDC d, gdi::HDC, const PictureRef& p, const PictureRef&) { DrawPictureTransparent(d, 1, 1, -5, 5, p); }},
      {"DrawPictureTransparent stretched",
       [](gdi::HDC d, gdi::HDC, const PictureRef& p, const PictureRef&) { DrawPictureTransparent(d, 0, 0, 7, 3, p); }},
      {"DrawPictureTransparent icon",
       [](gdi::HDC d, gdi::HDC, const PictureRef&, const PictureRef& i) { DrawPictureTransparent(d, 1, 1, 4, 4, i); }},
      {"BuildEdgeMask",
       [](gdi::HDC d, gdi::HDC s, const PictureRef&, const PictureRef&) {
         gdi::HDC mask_dc = gdi::CreateCompatibleDC(d);
         gdi::HBITMAP mask = gdi::CreateBitmap(5, 5, 1, 1, nullptr);
         gdi::HGDIOBJ previous = gdi::SelectObject(mask_dc, Obj(mask));
         // BuildEdgeMask can change the width it is given, so the region is held in named
         // variables and not passed as literals.
         int x = 1, y = 1, w = 5, h = 5;
         BuildEdgeMask(mask_dc, s, x, y, w, h);
         // The lambda's own objects fall inside the counted span. The mask has to leave its
         // context before DeleteObject, because GDI does not delete a bitmap that is still
         // selected.
         gdi::SelectObject(mask_dc, previous);
         gdi::DeleteObject(Obj(mask));
         gdi::DeleteDC(mask_dc);
       }},
      {"FillKeyColor", [](gdi::HDC d, gdi::HDC, const PictureRef&, const PictureRef&) { FillKeyColor(d, 1, 1, 5, 5); }},
      {"ShadeCheckerboard",
       [](gdi::HDC d, gdi::HDC, const PictureRef&, const PictureRef&) { ShadeCheckerboard(d, 1, 1, 5, 5); }},
      {"BlendEffectColor",
       [](gdi::HDC d, gdi::HDC, const PictureRef&, const PictureRef&) { BlendEffectColor(d, 1, 1, 5, 5); }},
      {"TintGray", [](gdi::HDC d, gdi::HDC, const PictureRef&, const PictureRef&) { TintGray(d, 1, 1, 5, 5); }},
      {"ShadePattern 0",
       [](gdi::HDC d, gdi::HDC, const PictureRef&, const PictureRef&) { ShadePattern(d, 1, 1, 5, 5, 0); }},
      {"ShadePattern 2",
       [](gdi::HDC d, gdi::HDC, const PictureRef&, const PictureRef&) { ShadePattern(d, 1, 1, 5, 5, 2); }},
      {"CrossFade",
       [](gdi::HDC d, gdi::HDC s, const PictureRef&, const PictureRef&) { CrossFade(d, 1, 1, 5, 5, s, 1, 1, 100); }},
      {"DrawInverted", [](gdi::HDC d, gdi::HDC, const PictureRef&, const PictureRef&) { DrawInverted(d, 1, 1, 5, 5); }},
      {"DrawDisabled", [](gdi::HDC d, gdi::HDC, const PictureRef&, const PictureRef&) { DrawDisabled(d, 1, 1, 5, 5); }},
      {"DrawHalftoneShape",
       [](gdi::HDC d, gdi::HDC, const PictureRef&, const PictureRef&) { DrawHalftoneShape(d, 1, 1, 5, 5); }},
  };
  Picture picture(5, 5, kIslandSprite);
  // An icon made from the sprite and an all-opaque mask.
  gdi::HBITMAP icon_mask = gdi::CreateBitmap(5, 5, 1, 1, nullptr);
  gdi::ICONINFO info{gdi::TRUE, 0, 0, icon_mask, picture.bitmap()};
  gdi::HICON icon = gdi::CreateIconIndirect(&info);
  // CreateIconIndirect copies both bitmaps, so the mask can go at once, while the colour bitmap
  // stays with the picture.
  gdi::DeleteObject(Obj(icon_mask));
  ASSERT_NE(icon, nullptr);

  for (const Operation& op : operations) {
    SCOPED_TRACE(op.name);
    Canvas dest(7, 7), source(7, 7);
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 5; ++i) {
        // Offset (1, 1) centres the 5 x 5 sprite on the 7 x 7 canvas and leaves a margin of one
        // pixel.
        dest.Put(1 + i, 1 + j, kIslandSprite[std::size_t(j * 5 + i)]);
        source.Put(1 + i, 1 + j, kIslandSprite[std::size_t(j * 5 + i)]);
      }
    // Four different values, so that a colour restored to the wrong context, or text and
    // background exchanged, shows up as well.
    gdi::SetBkColor(dest.dc(), RGB(1, 2, 3));
    gdi::SetTextColor(dest.dc(), RGB(4, 5, 6));
    gdi::SetBkColor(source.dc(), RGB(7, 8, 9));
    gdi::SetTextColor(source.dc(), RGB(10, 11, 12));
    // Counted once the canvases exist and compared while they are still alive, so their own
    // objects cancel out.
    const gdi::LiveObjects before = gdi::CountLiveObjects();
    op.run(dest.dc(), source.dc(), picture.ref(), {PICTYPE_ICON, Obj(icon)});
    EXPECT_EQ(gdi::CountLiveObjects(), before);
    EXPECT_EQ(gdi::GetBkColor(dest.dc()), RGB(1, 2, 3));
    EXPECT_EQ(gdi::GetTextColor(dest.dc()), RGB(4, 5, 6));
    EXPECT_EQ(gdi::GetBkColor(source.dc()), RGB(7, 8, 9));
    EXPECT_EQ(gdi::GetTextColor(source.dc()), RGB(10, 11, 12));
  }
  gdi::DestroyIcon(icon);
}

// Mode 0 is the one EdgeMode in transparent_test.cpp sets to find the background from the
// picture's border.
INSTANTIATE_TEST_SUITE_P(MaskModes, ResourceHygiene, ::testing::Values(-1, 0));

} // namespace
} // namespace drawtest
