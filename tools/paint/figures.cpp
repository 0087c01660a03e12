/*
 * Draws four figures, three people and a cat, as flat cairo shapes with dark outlines, in fixed
 * coordinates centred on x = 100. DrawPerson saves the context, runs the figure's own function and
 * restores the context. Each figure is painted back to front, so a later shape covers what lies
 * under it and the order of the blocks is part of the picture. The shape helpers only add to the
 * current path; FillOutlined paints that path and leaves it empty for the next shape. The people
 * share Body and Face, and their mood shows through Face alone.
 */
#include "tools/paint/figures.h"

#include "tools/paint/paint.h"

#include <cmath>

namespace paint {

namespace {

constexpr Rgb kSkin{250, 224, 204};
constexpr Rgb kLine{64, 44, 44};
constexpr double kPi = 3.14159265358979;

// Adds a unit circle to the path under a scaled transform and paints nothing, so several ellipses
// can share one fill. The transform is restored before the caller strokes, otherwise the pen would
// be stretched with the shape. The new sub-path prevents a line from an earlier current point.
// Both radii must be non-zero, because cairo rejects a zero scale and puts the context into an
// error state.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
}

// Fills the current path with c and outlines it.
void FillOutlined(cairo_t* cr, Rgb c, double line = 2.0) {
  SetColour(cr, c);
  // The path has to survive the fill for the outline to follow it; the stroke then clears it. The
  // pen is centred on the edge, so a line of 2 reaches 1 unit outside the shape.
  cairo_fill_preserve(cr);
  SetColour(cr, kLine);
  cairo_set_line_width(cr, line);
  cairo_stroke(cr);
}

void Polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points) {
  bool first = true;
  for (const auto& [x, y] : points) {
    if (first) cairo_move_to(cr, x, y);
    else cairo_line_to(cr, x, y);
    first = false;
  }
  cairo_close_path(cr);
}

// Draws the left half as given and then mirrored about the centre line x = 100.
template <class Draw>
void BothSides(cairo_t* cr, Draw draw) {
  draw();
  cairo_save(cr);
  // Translate and flip together map x to 200 - x: a vest corner at 58 lands on 142. The callback
  // must do its own painting, as it runs once under each transform.
  cairo_translate(cr, 200, 0);
  cairo_scale(cr, -1, 1);
  draw();
  cairo_restore(cr);
}

// The body below the head: torso, arms and legs in the given clothes.
void Body(cairo_t* cr, Rgb top, Rgb legs, double broad) {
  // The shoulders' half-width is 50 times broad, so 0.9 gives l = 55 and r = 145. Arms and torso
  // follow these edges, but the legs and neck stay at fixed places whatever the build.
  const double l = 100 - 50 * broad, r = 100 + 50 * broad;
  // Arms behind the torso, hands at their ends.
  BothSides(cr, [cr, l, top] {
    cairo_move_to(cr, l + 4, 168);
    cairo_curve_to(cr, l - 14, 210, l - 16, 260, l - 8, 300);
    cairo_line_to(cr, l + 12, 302);
    cairo_curve_to(cr, l + 10, 260, l + 16, 220, l + 22, 190);
    cairo_close_path(cr);
    FillOutlined(cr, top);
    Ellipse(cr, l + 1, 306, 9, 10);
    FillOutlined(cr, kSkin);
  });
  // Legs, cut off by the bottom of the frame.
  Polygon(cr, {{70, 290}, {98, 290}, {96, 402}, {72, 402}});
  // The legs end at 402, beyond the frame's height of 400, so their lower outline falls outside
  // the picture.
  FillOutlined(cr, legs);
  Polygon(cr, {{102, 290}, {130, 290}, {128, 402}, {104, 402}});
  FillOutlined(cr, legs);
  // Torso.
  cairo_move_to(cr, 100, 152);
  cairo_curve_to(cr, l + 10, 152, l, 160, l + 2, 180);
  cairo_curve_to(cr, l + 8, 230, l + 14, 270, l + 12, 300);
  cairo_line_to(cr, r - 12, 300);
  cairo_curve_to(cr, r - 14, 270, r - 8, 230, r - 2, 180);
  cairo_curve_to(cr, r, 160, r - 10, 152, 100, 152);
  cairo_close_path(cr);
  FillOutlined(cr, top);
  // Neck.
  Polygon(cr, {{90, 128}, {110, 128}, {111, 156}, {89, 156}});
  FillOutlined(cr, kSkin);
}

// Places the features by cy: eyes at cy + 6, mouth at cy + 28, with fixed x positions around 100.
// It must run after the head and hair, which would otherwise cover it. The round line cap set here
// stays on the context after the return.
void Face(cairo_t* cr, Mood mood, Rgb eyes, double cy) {
  const double ly = cy + 6;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  SetColour(cr, kLine);
  cairo_set_line_width(cr, 2);
  // Brows.
  const double tilt = mood == Mood::kSad ? -4 : 0; // inner ends raised
  const double lift = mood == Mood::kSurprised ? -4 : 0;
  // Smaller y is higher. With cy = 100 a sad brow runs from 96 at its outer end to 87 at its inner
  // end, against 92 and 91 when calm; surprise raises both ends by 4.
  cairo_move_to(cr, 78, ly - 14 + lift - tilt);
  cairo_line_to(cr, 94, ly - 15 + lift + tilt);
  cairo_move_to(cr, 106, ly - 15 + lift + tilt);
  cairo_line_to(cr, 122, ly - 14 + lift - tilt);
  cairo_stroke(cr);
  for (double ex : {86.0, 114.0}) {
    if (mood == Mood::kSmile) {
      cairo_set_line_width(cr, 2.6);
      // With y pointing down, angles from 1.1 to 1.9 pi trace the upper part of the circle, so a
      // smiling eye is a closed arch without iris or glint.
      cairo_arc(cr, ex, ly + 2, 6, kPi * 1.1, kPi * 1.9);
      SetColour(cr, kLine);
      cairo_stroke(cr);
      continue;
    }
    const double ry = mood == Mood::kSurprised ? 9 : 7.5;
    Ellipse(cr, ex, ly, mood == Mood::kSurprised ? 6.5 : 5.5, ry);
    SetColour(cr, eyes);
    cairo_fill_preserve(cr);
    SetColour(cr, kLine);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    Ellipse(cr, ex + 1.8, ly - 3, 1.8, 2.2);
    SetColour(cr, Rgb{255, 255, 255});
    cairo_fill(cr);
  }
  // Cheeks.
  Ellipse(cr, 78, ly + 12, 6, 3);
  Ellipse(cr, 122, ly + 12, 6, 3);
  SetColour(cr, Rgb{244, 178, 172}, 0.7);
  cairo_fill(cr);
  // Mouth.
  SetColour(cr, kLine);
  // The eyes leave the pen at 1.6 or 2.6, so the mouth needs its width set again.
  cairo_set_line_width(cr, 2);
  const double my = cy + 28;
  switch (mood) {
  case Mood::kCalm:
    // This arc runs through the lower part of its circle and curves up at the corners; the sad one
    // runs through the upper part and droops.
    cairo_arc(cr, 100, my - 4, 5, kPi * 0.2, kPi * 0.8);
    cairo_stroke(cr);
    break;
  case Mood::kSmile:
    cairo_move_to(cr, 92, my - 2);
    cairo_curve_to(cr, 95, my + 7, 105, my + 7, 108, my - 2);
    cairo_close_path(cr);
    SetColour(cr, Rgb{200, 90, 90});
    cairo_fill_preserve(cr);
    SetColour(cr, kLine);
    cairo_stroke(cr);
    break;
  case Mood::kSurprised:
    Ellipse(cr, 100, my, 3.5, 4.5);
    cairo_stroke(cr);
    break;
  case Mood::kSad:
    cairo_arc(cr, 100, my + 5, 5, kPi * 1.2, kPi * 1.8);
    cairo_stroke(cr);
    break;
  }
}

void Seran(cairo_t* cr, Mood mood) {
  Body(cr, Rgb{236, 236, 228}, Rgb{64, 64, 84}, 0.9);
  // Vest over the shirt, open at the front.
  BothSides(cr, [cr] {
    cairo_move_to(cr, 58, 176);
    cairo_curve_to(cr, 62, 220, 66, 260, 64, 300);
    cairo_line_to(cr, 94, 300);
    cairo_line_to(cr, 90, 170);
    cairo_close_path(cr);
    FillOutlined(cr, Rgb{146, 98, 58});
  });
  // Scarf.
  Polygon(cr, {{80, 150}, {120, 150}, {124, 166}, {76, 166}});
  FillOutlined(cr, Rgb{72, 112, 192});
  Polygon(cr, {{104, 162}, {118, 164}, {114, 214}, {102, 210}});
  FillOutlined(cr, Rgb{72, 112, 192});
  // A little brass tool on the belt.
  Ellipse(cr, 122, 270, 7, 7);
  FillOutlined(cr, Rgb{214, 176, 84}, 1.5);
  // The head is painted after Body so that the chin, at 96 + 40 = 136, covers the top of the neck
  // at 128.
  Ellipse(cr, 100, 96, 34, 40);
  FillOutlined(cr, kSkin);
  // Short, tousled hair.
  cairo_move_to(cr, 64, 100);
  cairo_curve_to(cr, 58, 50, 92, 40, 112, 50);
  cairo_line_to(cr, 122, 42);
  cairo_line_to(cr, 124, 56);
  cairo_curve_to(cr, 140, 66, 140, 86, 136, 102);
  cairo_line_to(cr, 128, 84);
  cairo_line_to(cr, 116, 90);
  cairo_line_to(cr, 110, 74);
  cairo_line_to(cr, 96, 86);
  cairo_line_to(cr, 90, 72);
  cairo_line_to(cr, 76, 88);
  cairo_line_to(cr, 72, 78);
  cairo_close_path(cr);
  FillOutlined(cr, Rgb{92, 62, 42});
  Face(cr, mood, Rgb{70, 90, 60}, 100);
}

void Milou(cairo_t* cr, Mood mood) {
  constexpr Rgb hair{206, 196, 230};
  // Long hair behind the body.
  cairo_move_to(cr, 66, 80);
  // This hair must come before Body, and the fringe after the head; both use the same colour so
  // they read as one head of hair.
  cairo_curve_to(cr, 46, 160, 44, 250, 52, 318);
  cairo_line_to(cr, 148, 318);
  cairo_curve_to(cr, 156, 250, 154, 160, 134, 80);
  cairo_close_path(cr);
  FillOutlined(cr, hair);
  Body(cr, Rgb{120, 140, 204}, Rgb{232, 232, 240}, 0.8);
  // Cloak over the shoulders.
  cairo_move_to(cr, 100, 152);
  cairo_curve_to(cr, 60, 150, 40, 170, 38, 230);
  cairo_line_to(cr, 72, 236);
  cairo_curve_to(cr, 80, 200, 90, 180, 100, 176);
  cairo_curve_to(cr, 110, 180, 120, 200, 128, 236);
  cairo_line_to(cr, 162, 230);
  cairo_curve_to(cr, 160, 170, 140, 150, 100, 152);
  cairo_close_path(cr);
  FillOutlined(cr, Rgb{42, 52, 104});
  // The star pin.
  cairo_save(cr);
  cairo_translate(cr, 100, 172);
  for (int i = 0; i < 10; ++i) {
    // Ten points 36 degrees apart, starting straight up, alternate between radius 9 and 3.5, which
    // gives a star of five tips. The first tip is at (100, 163).
    const double a = -kPi / 2 + i * kPi / 5, r = i % 2 ? 3.5 : 9;
    if (i == 0) cairo_move_to(cr, r * std::cos(a), r * std::sin(a));
    else cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
  }
  cairo_close_path(cr);
  // The path outlives the restore, since cairo keeps it outside the saved state.
  cairo_restore(cr);
  FillOutlined(cr, Rgb{242, 204, 84}, 1.4);
  Ellipse(cr, 100, 96, 33, 39);
  FillOutlined(cr, kSkin);
  // Fringe, parted to one side.
  cairo_move_to(cr, 64, 108);
  cairo_curve_to(cr, 56, 56, 90, 44, 104, 48);
  cairo_curve_to(cr, 132, 50, 144, 70, 136, 112);
  cairo_curve_to(cr, 130, 90, 120, 78, 108, 72);
  cairo_curve_to(cr, 100, 84, 86, 86, 74, 90);
  cairo_close_path(cr);
  FillOutlined(cr, hair);
  Face(cr, mood, Rgb{90, 70, 150}, 100);
}

void Grau(cairo_t* cr, Mood mood) {
  Body(cr, Rgb{72, 112, 82}, Rgb{70, 60, 54}, 1.0);
  // Waistcoat buttons.
  for (double y : {200.0, 230.0, 260.0}) {
    Ellipse(cr, 100, y, 4, 4);
    FillOutlined(cr, Rgb{214, 176, 84}, 1.2);
  }
  Ellipse(cr, 100, 98, 35, 40);
  FillOutlined(cr, kSkin);
  // Grey hair at the sides and a round beard.
  Ellipse(cr, 68, 88, 10, 18);
  FillOutlined(cr, Rgb{196, 196, 196});
  Ellipse(cr, 132, 88, 10, 18);
  FillOutlined(cr, Rgb{196, 196, 196});
  cairo_move_to(cr, 70, 112);
  cairo_curve_to(cr, 70, 160, 130, 160, 130, 112);
  cairo_curve_to(cr, 118, 128, 82, 128, 70, 112);
  cairo_close_path(cr);
  FillOutlined(cr, Rgb{210, 210, 210});
  // Surprised and sad both fall back to calm for this figure. The mouth lies at 98 + 28 = 126, on
  // the beard, so the face has to follow the beard.
  Face(cr, mood == Mood::kSmile ? Mood::kSmile : Mood::kCalm, Rgb{60, 60, 60}, 98);
  // Spectacles.
  SetColour(cr, Rgb{120, 90, 40});
  cairo_set_line_width(cr, 2);
  // The lenses sit on the eye centres Face uses, x = 86 and 114 and y = 98 + 6 = 104; they must
  // move along if the face does.
  cairo_arc(cr, 86, 104, 10, 0, 2 * kPi);
  cairo_stroke(cr);
  cairo_arc(cr, 114, 104, 10, 0, 2 * kPi);
  cairo_stroke(cr);
  cairo_move_to(cr, 96, 104);
  cairo_line_to(cr, 104, 104);
  cairo_stroke(cr);
}

void Cat(cairo_t* cr) {
  constexpr Rgb fur{44, 44, 56};
  // Tail, body, head and ears of a sitting cat at the foot of the strip.
  cairo_move_to(cr, 130, 392);
  cairo_curve_to(cr, 180, 390, 176, 330, 160, 320);
  cairo_curve_to(cr, 170, 340, 166, 376, 128, 380);
  cairo_close_path(cr);
  FillOutlined(cr, fur);
  Ellipse(cr, 100, 350, 42, 48);
  FillOutlined(cr, fur);
  Polygon(cr, {{72, 282}, {78, 252}, {94, 274}});
  FillOutlined(cr, fur);
  Polygon(cr, {{128, 282}, {122, 252}, {106, 274}});
  FillOutlined(cr, fur);
  // The head goes over the ears' lower edges, so they seem to grow out of it.
  Ellipse(cr, 100, 292, 32, 26);
  FillOutlined(cr, fur);
  for (double ex : {88.0, 112.0}) {
    Ellipse(cr, ex, 290, 6, 7);
    SetColour(cr, Rgb{232, 212, 84});
    cairo_fill(cr);
    Ellipse(cr, ex, 290, 2, 6);
    SetColour(cr, Rgb{20, 20, 20});
    cairo_fill(cr);
  }
  SetColour(cr, Rgb{200, 200, 200});
  cairo_set_line_width(cr, 1);
  for (int side : {-1, 1}) {
    for (int i = 0; i < 3; ++i) {
      // Each side gets three whiskers that fan out: they start 3 apart and end 6 apart. All six
      // share one path and one stroke.
      cairo_move_to(cr, 100 + side * 10, 300 + i * 3);
      cairo_line_to(cr, 100 + side * 34, 296 + i * 6);
    }
  }
  cairo_stroke(cr);
}

} // namespace

void DrawPerson(cairo_t* cr, Person person, Mood mood) {
  cairo_save(cr);
  // Round joins keep sharp corners, such as the tips of hair, from growing long mitred spikes. The
  // restore below also undoes the pen, cap and colour changes of the figures.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  switch (person) {
  case Person::kSeran: Seran(cr, mood); break;
  case Person::kMilou: Milou(cr, mood); break;
  case Person::kGrau: Grau(cr, mood); break;
  case Person::kCat: Cat(cr); break;
  }
  cairo_restore(cr);
}

} // namespace paint
