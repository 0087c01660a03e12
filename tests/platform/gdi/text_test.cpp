/*
 * Draws and measures text on in-memory bitmaps through GDI calls and reads the pixels back to
 * check the result. Tests take their fonts from the Text fixture, select them into Canvas objects,
 * and then look at the box around the ink, at single pixels, or at two canvases compared by
 * ExpectClippedCopy. No stored image is involved: expected pixels come from a second drawing or
 * from the blend formula in IsBlend. The order at the end of a test matters: canvases die with the
 * test body, then TearDown deletes the fonts and compares the count of live objects with the one
 * SetUp took.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"

namespace gdi {
namespace {

const char* const kProportional = "ＭＳ Ｐゴシック";
const char* const kFixed = "ＭＳ ゴシック";

// A memory context with a bitmap of its own and, optionally, a font; all of
// it is released again at the end of the scope.
class Canvas {
public:
  // SelectObject hands back what was selected before, and both old handles are kept so that the
  // destructor can restore them. The white fill matters as well: Ink and ExpectClippedCopy take
  // white to mean that nothing was drawn there.
  Canvas(int width, int height, UINT bits = 32, HFONT font = nullptr) : width_(width), height_(height) {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateBitmap(width, height, 1, bits, nullptr);
    old_bitmap_ = SelectObject(dc_, bitmap_);
    if (font) old_font_ = SelectObject(dc_, font);
    has_font_ = font != nullptr;
    Fill(RGB(255, 255, 255));
  }
  // The old objects go back in first, because GDI does not delete a bitmap that is still selected
  // into a context. The font is only deselected here, since the fixture owns it and may have lent
  // it to several canvases.
  ~Canvas() {
    SelectObject(dc_, old_bitmap_);
    if (has_font_) SelectObject(dc_, old_font_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  void Fill(COLORREF colour) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) SetPixelV(dc_, x, y, colour);
  }
  // Row by row from the top, left to right within a row.
  std::vector<COLORREF> Pixels() const {
    std::vector<COLORREF> out;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) out.push_back(GetPixel(dc_, x, y));
    return out;
  }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  int width() const { return width_; }
  int height() const { return height_; }
  // The rectangle is taken by value, so a format that makes DrawTextW change it leaves the
  // caller's copy alone. The result is the height of the text, as the word-break test relies on.
  int Draw(std::u16string_view text, RECT rect, UINT format = 0) { return DrawTextW(dc_, text, &rect, format); }

  // The smallest box holding every pixel that is not the given colour.
  RECT Ink(COLORREF ground = RGB(255, 255, 255)) const {
    // The box starts inside out, so the first inked pixel sets all four sides. If there is no ink
    // it stays that way, and tests recognise an empty canvas by right == INT_MIN. Right and bottom
    // are exclusive: a single pixel at (3, 4) gives {3, 4, 4, 5}.
    RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (At(x, y) != ground)
          box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
    return box;
  }

private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_bitmap_, old_font_ = nullptr;
  bool has_font_ = false;
};

// Every test ends with as many live objects as it began with.
class Text : public testing::Test {
protected:
  void SetUp() override { before_ = CountLiveObjects(); }
  // The fonts must go before the count is taken, or each one would show up as a leaked object.
  // Canvases are locals of the test body and are already gone by now.
  void TearDown() override {
    fonts_.clear();
    EXPECT_EQ(CountLiveObjects(), before_);
  }

  // A font owned by the test, deleted after the canvases using it.
  HFONT Font(const char* face, double points, int weight = FW_NORMAL) {
    // The returned handle stays valid when the vector grows: only the owning pointers move, not
    // the fonts they point to.
    fonts_.emplace_back(CreateFont({face, points, weight}), &DeleteObject);
    return fonts_.back().get();
  }

private:
  LiveObjects before_;
  // The type needs its gdi:: prefix because the member function Font hides it inside this class.
  std::vector<std::unique_ptr<gdi::Font, decltype(&DeleteObject)>> fonts_;
};

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A point is 1/72 inch, so pixels = points * 96 / 72: 9 gives 12, 9.75 gives 13 and 14.25 gives
// 19. All sizes listed come out as whole pixels, so no rounding rule is tested here.
TEST_F(Text, PointSizesBecomePixelsAt96Dpi) {
  struct Case {
    double points;
    int pixels;
  };
  for (Case c : {Case{9, 12}, {9.75, 13}, {12, 16}, {14.25, 19}, {15.75, 21}, {18, 24}}) {
    SCOPED_TRACE(c.points);
    EXPECT_EQ(PixelSizeForPoints(c.points), c.pixels);
    Canvas canvas(8, 8, 32, Font(kFixed, c.points));
    TEXTMETRIC metrics{};
    ASSERT_TRUE(GetTextMetrics(canvas.dc(), &metrics));
    EXPECT_EQ(metrics.tmHeight, c.pixels); // the faces' ascender and descender span the em
    RECT rect{0, 0, 1000, 1000};
    // For one line of text the returned height, the rectangle's bottom and the font's pixel size
    // have to agree, since the rectangle starts at 0.
    EXPECT_EQ(DrawTextW(canvas.dc(), u"漢", &rect, DT_CALCRECT), c.pixels);
    EXPECT_EQ(rect.bottom, c.pixels);
  }
  // No font selected: ＭＳ Ｐゴシック 9 pt.
  TEXTMETRIC metrics{};
  Canvas plain(8, 8);
  ASSERT_TRUE(GetTextMetrics(plain.dc(), &metrics));
  EXPECT_EQ(metrics.tmHeight, 12);
}

TEST_F(Text, FullWidthGlyphsFitTheMessageWindowCell) {
  Canvas canvas(64, 32, 32, Font(kFixed, 12));
  // 12 pt is 16 pixels, so the cell spans x 16 to 32 and y 8 to 24. The rectangle reaches further
  // right and down on purpose: a glyph that overflowed its cell would then show up in Ink instead
  // of being clipped away.
  canvas.Draw(u"漢", {16, 8, 64, 32});
  RECT ink = canvas.Ink();
  EXPECT_GE(ink.left, 16);
  EXPECT_LE(ink.right, 32);
  EXPECT_GE(ink.top, 8);
  EXPECT_LE(ink.bottom, 24);
  EXPECT_GT(ink.right - ink.left, 10); // a real glyph, not a dot
}

// Pixels of a drawing clipped to a box: the reference's inside, white outside.
// Returns how many inked pixels the box shows.
int ExpectClippedCopy(const Canvas& reference, const Canvas& clipped, RECT box) {
  // Counts the inked pixels seen so far. The walk stops at the first mismatch to avoid thousands
  // of failures for one wrong drawing, so after a failure the result is only a partial count.
  // Callers compare it with a minimum to prove that the two canvases don't match merely by both
  // being blank.
  int ink = 0;
  for (int y = 0; y < reference.height(); ++y)
    for (int x = 0; x < reference.width(); ++x) {
      // Left and top belong to the box, right and bottom do not, as in GDI rectangles.
      bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
      COLORREF expected = inside ? reference.At(x, y) : RGB(255, 255, 255);
      EXPECT_EQ(clipped.At(x, y), expected) << "first difference at " << x << "," << y;
      if (clipped.At(x, y) != expected) return ink;
      ink += inside && expected != RGB(255, 255, 255);
    }
  return ink;
}

// As in the message window: a 569 x 81 surface, cells 16 wide, rows 18 apart,
// every character drawn into left x, top row, right 561, bottom 81.
TEST_F(Text, DrawingIsClippedToTheRectangle) {
  HFONT font = Font(kFixed, 12);
  {
    // The 36th cell starts at 35 * 16 = 560, and the right limit of 561 leaves it one column. That
    // column may be the blank margin of the glyph, so the ink count is not checked for this
    // drawing.
    SCOPED_TRACE("the 36th cell of a row shows one column");
    Canvas reference(569, 81, 32, font), clipped(569, 81, 32, font);
    reference.Draw(u"■", {560, 0, 569, 81});
    clipped.Draw(u"■", {560, 0, 561, 81});
    ExpectClippedCopy(reference, clipped, {560, 0, 561, 81});
    // Cut at the glyph's first inked column, exactly that column shows.
    RECT ink = reference.Ink();
    Canvas first(569, 81, 32, font);
    // With right at ink.left + 1 the last visible column is the first inked one. More than 8 inked
    // pixels in it show that the clip does not cut one column too early.
    first.Draw(u"■", {560, 0, ink.left + 1, 81});
    EXPECT_GT(ExpectClippedCopy(reference, first, {560, 0, ink.left + 1, 81}), 8);
  }
  {
    SCOPED_TRACE("a fifth row shows its upper 9 pixels");
    // The fifth row starts at 4 * 18 = 72 and its glyph needs 16 rows, down to 88. The canvases
    // are 100 high instead of 81, so it is the rectangle and not the bitmap's edge that cuts the
    // text after 81 - 72 = 9 rows.
    Canvas reference(569, 100, 32, font), clipped(569, 100, 32, font);
    reference.Draw(u"漢", {0, 72, 561, 100});
    clipped.Draw(u"漢", {0, 72, 561, 81});
    EXPECT_GT(ExpectClippedCopy(reference, clipped, {0, 72, 561, 81}), 8);
    Canvas sixth(569, 100, 32, font);
    sixth.Draw(u"漢", {0, 90, 561, 81}); // a sixth row: an empty rectangle
    // Top 90 lies below bottom 81, and such a rectangle must let no pixel through.
    EXPECT_EQ(sixth.Ink().right, INT_MIN);
  }
  {
    SCOPED_TRACE("DT_NOCLIP draws past the rectangle");
    Canvas reference(64, 32, 32, font), unclipped(64, 32, 32, font);
    reference.Draw(u"漢字", {0, 0, 64, 32});
    // The two characters take 32 x 16 pixels, far more than the 4 x 4 rectangle. Comparing over
    // the whole canvas shows that the flag lifts the clip without moving the text.
    unclipped.Draw(u"漢字", {0, 0, 4, 4}, DT_NOCLIP);
    EXPECT_GT(ExpectClippedCopy(reference, unclipped, {0, 0, 64, 32}), 50);
  }
}

TEST_F(Text, NeverWritesOutsideTheBitmap) {
  // Rectangles past every edge, inverted, empty and at the ends of the range:
  // the canvas stays whole (the sanitiser build watches the memory around it).
  HFONT font = Font(kProportional, 18, FW_BOLD);
  // The last three rectangles sit at the limits of int, where computing a width, a centre or a
  // right-aligned start could overflow.
  const RECT rects[] = {{-10, -10, 30, 30},
                        {20, 20, 100, 100},
                        {-5000, 5, 10, 40},
                        {30, 30, 0, 0},
                        {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                        {INT_MAX - 5, 0, INT_MAX, 40},
                        {0, INT_MAX - 10, 40, INT_MAX}};
  // One format for each way a position is worked out: plain, unclipped, centred both ways, and
  // right-aligned with wrapping.
  const UINT formats[] = {0, DT_NOCLIP, DT_CENTER | DT_VCENTER | DT_SINGLELINE, DT_RIGHT | DT_WORDBREAK};
  for (UINT bits : {1u, 32u}) {
    Canvas canvas(24, 24, bits, font);
    // Opaque mode makes the background fill run too, so its bounds are exercised along with those
    // of the glyphs.
    SetBkMode(canvas.dc(), OPAQUE);
    for (const RECT& rect : rects)
      for (UINT format : formats) canvas.Draw(u"漢字 text\r\nｱｲｳ▼", rect, format);
    // The drawings pile up on one canvas, so this only shows that at least one of them left ink.
    EXPECT_NE(canvas.Ink().right, INT_MIN);
    // Clipped to a rectangle that misses the bitmap, nothing is drawn.
    Canvas untouched(24, 24, bits, font);
    SetBkMode(untouched.dc(), OPAQUE);
    // In turn: inside out, starting exactly at the right edge (x 24 is the first column outside),
    // and ending at 0, which is exclusive and so still misses the first pixel.
    for (RECT rect : {RECT{30, 30, 0, 0}, RECT{24, 0, 90, 24}, RECT{-90, -90, 0, 0}})
      untouched.Draw(u"漢字", rect, DT_CENTER);
    EXPECT_EQ(untouched.Ink().right, INT_MIN);
  }
}

// A pixel is a blend of ground and text colour: one coverage for all channels.
bool IsBlend(COLORREF pixel, COLORREF ground, COLORREF text) {
  // One row per channel, holding pixel, ground and text in that order; the loop below reads them
  // as c[0], c[1] and c[2].
  int channels[3][3] = {{GetRValue(pixel), GetRValue(ground), GetRValue(text)},
                        {GetGValue(pixel), GetGValue(ground), GetGValue(text)},
                        {GetBValue(pixel), GetBValue(ground), GetBValue(text)}};
  for (int coverage = 0; coverage <= 255; ++coverage) {
    bool all = true;
    // A single coverage has to fit all three channels at once, so a tinted edge fails even if each
    // channel alone lies between ground and text. With ground 10, text 200 and coverage 128 the
    // sum is 10 + 190 * 128 / 255 = 105, and 104 to 106 pass. The slack of 1 absorbs different
    // rounding.
    for (auto& c : channels) all &= std::abs(c[1] + (c[2] - c[1]) * coverage / 255 - c[0]) <= 1;
    if (all) return true;
  }
  return false;
}

TEST_F(Text, TextColourIsBlendedByCoverage) {
  // The colours differ in every channel, and green falls while red and blue rise, so swapped
  // channels or a wrongly signed blend would not fit.
  const COLORREF ground = RGB(10, 200, 30), text = RGB(200, 40, 90);
  Canvas canvas(64, 32, 32, Font(kProportional, 18));
  canvas.Fill(ground);
  SetTextColor(canvas.dc(), text);
  SetBkMode(canvas.dc(), TRANSPARENT);
  canvas.Draw(u"■あ", {2, 2, 64, 32});
  int full = 0, edge = 0;
  for (COLORREF pixel : canvas.Pixels()) {
    ASSERT_TRUE(IsBlend(pixel, ground, text)) << std::hex << pixel;
    // Pixels equal to the text colour have full coverage; those equal to neither colour are partly
    // covered. The solid square in the text supplies plenty of the first kind.
    full += pixel == text;
    edge += pixel != text && pixel != ground;
  }
  EXPECT_GT(full, 5); // the strokes' cores are the text colour
  EXPECT_GT(edge, 5); // their edges are antialiased
  EXPECT_EQ(GetTextColor(canvas.dc()), text);
}

TEST_F(Text, BackgroundModes) {
  HFONT font = Font(kProportional, 12);
  const COLORREF back = RGB(0, 0, 255), text = RGB(255, 0, 0);
  // Starts empty at the drawing position. DT_CALCRECT moves right and bottom, which turns it into
  // the exact area an opaque draw has to fill.
  RECT cell{5, 3, 5, 3};
  {
    Canvas measure(64, 32, 32, font);
    DrawTextW(measure.dc(), u"ab", &cell, DT_CALCRECT);
  }
  for (int mode : {TRANSPARENT, OPAQUE}) {
    SCOPED_TRACE(mode == OPAQUE ? "opaque" : "transparent");
    Canvas canvas(64, 32, 32, font);
    // A ground that differs pixel by pixel, so a transparent draw must keep each.
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x) SetPixelV(canvas.dc(), x, y, RGB(x * 4, y * 8, 128));
    SetBkColor(canvas.dc(), back);
    SetTextColor(canvas.dc(), text);
    SetBkMode(canvas.dc(), mode);
    canvas.Draw(u"ab", {5, 3, 64, 32});
    int texted = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x) {
        COLORREF ground = RGB(x * 4, y * 8, 128);
        bool in_cell = x >= cell.left && x < cell.right && y >= cell.top && y < cell.bottom;
        // From here on ground means what a pixel without any text should show: the background
        // colour inside the text's cell in opaque mode, and the original pattern elsewhere.
        if (mode == OPAQUE && in_cell) ground = back;
        ASSERT_TRUE(IsBlend(canvas.At(x, y), ground, text)) << x << "," << y;
        texted += canvas.At(x, y) != ground;
        // Outside the cell the match must be exact. IsBlend alone would let a stray glyph pixel or
        // a fill that is too wide pass there.
        if (!in_cell) {
          ASSERT_EQ(canvas.At(x, y), ground) << x << "," << y;
        }
      }
    EXPECT_GT(texted, 10);
  }
}

TEST_F(Text, CalcRectMeasuresWithoutDrawing) {
  Canvas canvas(64, 64, 32, Font(kFixed, 12));
  struct Case {
    std::u16string_view text;
    UINT format;
    // Width of the rectangle handed in, which decides where DT_WORDBREAK wraps. At 40, two
    // 16-pixel characters fit (32) and a third does not (48), so five characters make three rows,
    // or 48 pixels of height.
    LONG width_limit;
    LONG width, height;
  };
  const Case cases[] = {
      {u"漢字", 0, 1000, 32, 16},                   // ＭＳ ゴシック: full width is 16
      {u"abcd", 0, 1000, 32, 16},                   // half width is 8
      {u"ab\r\nabcd\nx", 0, 1000, 32, 48},          // the widest of three lines
      {u"ab\r\nabcd", DT_SINGLELINE, 1000, 48, 16}, // line ends are no breaks
      {u"あいうえお", DT_WORDBREAK, 40, 32, 48},    // two to a line
      {u"abc def", DT_WORDBREAK, 40, 24, 32},
      {u"", 0, 1000, 0, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    // The origin is not zero, so the check also shows that left and top stay put and that the size
    // is added to them. The bottom of 30 is a dummy that must be replaced, even for empty text,
    // which still measures one row of 16.
    RECT rect{10, 20, 10 + c.width_limit, 30};
    EXPECT_EQ(DrawTextW(canvas.dc(), c.text, &rect, c.format | DT_CALCRECT), c.height);
    EXPECT_TRUE(SameRect(rect, {10, 20, 10 + c.width, 20 + c.height}))
        << rect.left << " " << rect.top << " " << rect.right << " " << rect.bottom;
  }
  // Checked once after all cases: had any of them painted, its ink would still be here.
  EXPECT_EQ(canvas.Ink().right, INT_MIN);
}

TEST_F(Text, AlignmentMovesTheInkBy) {
  HFONT font = Font(kProportional, 12);
  Canvas left(100, 40, 32, font);
  // The top-left drawing is the reference. Other formats are checked by how far they shift its
  // ink, so the test needs no knowledge of the glyph's margins.
  left.Draw(u"ab▼", {0, 0, 100, 40});
  RECT size{0, 0, 100, 40};
  DrawTextW(left.dc(), u"ab▼", &size, DT_CALCRECT);
  RECT ink = left.Ink();
  struct Case {
    UINT format;
    int dx, dy;
  };
  // The free space comes from the measured size, not from the ink. If the text were 31 wide,
  // centring would shift it by (100 - 31) / 2 = 34 with the half pixel dropped, and right
  // alignment by 69.
  for (Case c : {Case{DT_CENTER, (100 - size.right) / 2, 0},
                 {DT_RIGHT, 100 - size.right, 0},
                 {DT_VCENTER | DT_SINGLELINE, 0, (40 - size.bottom) / 2},
                 {DT_BOTTOM | DT_SINGLELINE | DT_CENTER, (100 - size.right) / 2, 40 - size.bottom},
                 {DT_VCENTER, 0, 0} /* only for single lines */}) {
    SCOPED_TRACE(c.format);
    Canvas moved(100, 40, 32, font);
    moved.Draw(u"ab▼", {0, 0, 100, 40}, c.format);
    EXPECT_TRUE(SameRect(moved.Ink(), {ink.left + c.dx, ink.top + c.dy, ink.right + c.dx, ink.bottom + c.dy}));
  }
}

TEST_F(Text, WordBreakWrapsIntoRowsOfTheLineHeight) {
  HFONT font = Font(kFixed, 12);
  Canvas wrapped(64, 64, 32, font), rows(64, 64, 32, font);
  // Two characters of 16 fit into 40, so four make two rows and the returned height is 2 * 16 =
  // 32.
  EXPECT_EQ(wrapped.Draw(u"あいうえ", {0, 0, 40, 64}, DT_WORDBREAK), 32);
  rows.Draw(u"あい\nうえ", {0, 0, 64, 64});
  ExpectClippedCopy(rows, wrapped, {0, 0, 64, 64});
  // With DT_CENTER each line is centred on its own.
  Canvas centred(64, 64, 32, font);
  // The first row is 32 wide and starts at (40 - 32) / 2 = 4; the second is 16 wide and starts at
  // (40 - 16) / 2 = 12, one row height lower. The expected canvas places both by hand.
  centred.Draw(u"あいう", {0, 0, 40, 64}, DT_WORDBREAK | DT_CENTER);
  Canvas expected(64, 64, 32, font);
  expected.Draw(u"あい", {4, 0, 40, 64});
  expected.Draw(u"う", {12, 16, 40, 64});
  ExpectClippedCopy(expected, centred, {0, 0, 64, 64});
}

TEST_F(Text, MissingFaceFallsBackWithOneWarning) {
  testing::internal::CaptureStderr();
  HFONT missing = Font("No Such Face 7f3a", 12);
  // A different size of the same missing face must not warn again, so the warning goes by face
  // name and not by font.
  HFONT again = Font("No Such Face 7f3a", 14.25);
  std::string warnings = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
  EXPECT_NE(warnings.find("No Such Face 7f3a"), std::string::npos);

  Canvas fallback(64, 24, 32, missing), proper(64, 24, 32, Font(kProportional, 12));
  fallback.Draw(u"Aあ", {0, 0, 64, 24});
  proper.Draw(u"Aあ", {0, 0, 64, 24});
  // The replacement must be the proportional face at the requested size, pixel for pixel; the
  // minimum rules out two blank canvases.
  EXPECT_GT(ExpectClippedCopy(proper, fallback, {0, 0, 64, 24}), 20);
  // The fallback keeps the size asked for: 14.25 pt is 19 pixels.
  EXPECT_EQ(again->face->pixel_size(), 19);
  EXPECT_FALSE(missing->face->file().empty());
}

TEST_F(Text, TheTwoFacesAreProportionalAndFixed) {
  Canvas fixed(8, 8, 32, Font(kFixed, 12)), proportional(8, 8, 32, Font(kProportional, 12));
  auto width = [](const Canvas& canvas, std::u16string_view text) {
    RECT rect{0, 0, 1000, 100};
    DrawTextW(canvas.dc(), text, &rect, DT_CALCRECT);
    return rect.right;
  };
  // The narrowest and the widest letters tell the faces apart: equal widths mean a fixed pitch,
  // unequal ones a proportional face.
  EXPECT_EQ(width(fixed, u"iiii"), width(fixed, u"MMMM"));
  EXPECT_LT(width(proportional, u"iiii"), width(proportional, u"MMMM"));
}

TEST_F(Text, BoldIsHeavierAndWider) {
  HFONT regular = Font(kProportional, 12), bold = Font(kProportional, 12, FW_BOLD);
  // Bold may come from a font file of its own or be made by thickening the regular one; either is
  // accepted.
  EXPECT_TRUE(bold->face->emboldened() || bold->face->file() != regular->face->file());
  Canvas thin(64, 24, 32, regular), thick(64, 24, 32, bold);
  thin.Draw(u"Fin.", {0, 0, 64, 24});
  thick.Draw(u"Fin.", {0, 0, 64, 24});
  auto ink = [](const Canvas& canvas) {
    int sum = 0;
    // Black text on white: 255 minus red is how dark a pixel is, so antialiased edges count in
    // part rather than as whole pixels.
    for (COLORREF pixel : canvas.Pixels()) sum += 255 - GetRValue(pixel);
    return sum;
  };
  // Bold must be more than a quarter heavier: if thin sums to 4000, thick has to exceed 5000.
  EXPECT_GT(ink(thick), ink(thin) * 5 / 4);
  EXPECT_GT(thick.Ink().right, thin.Ink().right);
}

TEST_F(Text, ADrawnCharacterIsNotRasterisedAgain) {
  HFONT font = Font(kFixed, 12);
  Canvas canvas(64, 24, 32, font);
  // The counter keeps running across tests, so only differences are compared. The character drawn
  // appears in no other test here; otherwise its glyph might already be cached and the first draw
  // would add nothing.
  std::uint64_t before = GlyphRasterisationCount();
  canvas.Draw(u"鬱", {0, 0, 64, 24});
  std::uint64_t after_first = GlyphRasterisationCount();
  EXPECT_EQ(after_first, before + 1);
  canvas.Draw(u"鬱", {16, 0, 64, 24});
  // Another font of the same face and size shares the glyphs.
  Canvas other(64, 24, 32, Font(kFixed, 12));
  other.Draw(u"鬱鬱", {0, 0, 64, 24});
  EXPECT_EQ(GlyphRasterisationCount(), after_first);
  // A different size is a different glyph.
  Canvas larger(64, 24, 32, Font(kFixed, 14.25));
  larger.Draw(u"鬱", {0, 0, 64, 24});
  EXPECT_EQ(GlyphRasterisationCount(), after_first + 1);
}

TEST_F(Text, EveryBitmapFormatGetsTheSameText) {
  HFONT font = Font(kProportional, 12);
  Canvas colour(48, 20, 32, font), mono(48, 20, 1, font);
  SetTextColor(mono.dc(), RGB(0, 0, 0));
  colour.Draw(u"あa▼", {1, 1, 48, 20});
  mono.Draw(u"あa▼", {1, 1, 48, 20});
  // Monochrome takes the pixels covered at least half: darker than mid-grey.
  int black = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 48; ++x) {
      // Black on white leaves about 255 minus the coverage, so coverage 128 gives 127 and turns
      // black, while 127 gives 128 and stays white.
      bool dark = GetRValue(colour.At(x, y)) <= 127;
      ASSERT_EQ(mono.At(x, y), dark ? RGB(0, 0, 0) : RGB(255, 255, 255)) << x << "," << y;
      black += dark;
    }
  EXPECT_GT(black, 20);
  // White text on black in monochrome.
  mono.Fill(RGB(0, 0, 0));
  // Ink is called with black as its ground here, because the default of white would count the
  // whole background as ink.
  SetTextColor(mono.dc(), RGB(255, 255, 255));
  mono.Draw(u"あa▼", {1, 1, 48, 20});
  EXPECT_NE(mono.Ink(RGB(0, 0, 0)).right, INT_MIN);

  // A 24-bit section, bottom-up, shows what the 32-bit bitmap shows.
  BITMAPINFO info{};
  // A positive height makes the rows run bottom-up in memory. GetPixel still counts from the top,
  // so the comparison below uses the same coordinates for both bitmaps.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 48, 20, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old_bitmap = SelectObject(dc, section);
  HGDIOBJ old_font = SelectObject(dc, font);
  // Canvas starts out white, so the section has to as well, or the antialiased edges would blend
  // with another ground.
  PatBlt(dc, 0, 0, 48, 20, WHITENESS);
  RECT rect{1, 1, 48, 20};
  DrawTextW(dc, u"あa▼", &rect, 0);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 48; ++x) ASSERT_EQ(GetPixel(dc, x, y), colour.At(x, y)) << x << "," << y;
  // Same order as in Canvas: deselect, delete the context, then the bitmap. The font is left to
  // the fixture.
  SelectObject(dc, old_font);
  SelectObject(dc, old_bitmap);
  DeleteDC(dc);
  DeleteObject(section);
}

TEST_F(Text, CodePage932TextDrawsAsItsUtf16) {
  HFONT font = Font(kFixed, 12);
  Canvas bytes(128, 20, 32, font), units(128, 20, 32, font);
  RECT rect{0, 0, 128, 20};
  // The literal is split before the A because a hex escape takes every hex digit that follows and
  // would read it as part of the last byte. The count of -1 means up to the terminating zero, and
  // 16 is the height of one row.
  EXPECT_EQ(DrawText(bytes.dc(),
                     "\x81\xA5\x8A\xBF\xB1"
                     "A",
                     -1, &rect, 0),
            16);
  units.Draw(u"▼漢ｱA", rect);
  EXPECT_GT(ExpectClippedCopy(units, bytes, rect), 40);
  // An explicit count stops early; a bad byte still draws something.
  Canvas counted(128, 20, 32, font), replaced(128, 20, 32, font);
  // The count is in bytes, not characters: 2 covers just the first double-byte character, so the
  // result must equal a lone marker.
  DrawText(counted.dc(), "\x81\xA5\x8A\xBF", 2, &rect, 0);
  Canvas marker(128, 20, 32, font);
  marker.Draw(u"▼", rect);
  ExpectClippedCopy(marker, counted, rect);
  DrawText(replaced.dc(), "\xFF", -1, &rect, 0);
  EXPECT_NE(replaced.Ink().right, INT_MIN);
}

} // namespace
} // namespace gdi
