/*
 * Paints ten 600 x 400 scenes with cairo, back to front, so whatever is drawn later covers what
 * came before. The helpers at the top add skies, stars, houses, water, gears and the like; the
 * public functions combine them with shapes of their own, and the generator's main calls them
 * through function pointers. Everything goes through the canvas's one cairo context, whose source
 * colour and line width stay set until changed, while a fill or stroke uses up the current path.
 * Each scene builds its own Random from a fixed number and passes it by reference, so adding,
 * removing or reordering a draw changes all later shapes in that scene.
 */
#include "data/generator/scenery.h"

#include <cmath>

namespace scenery {

namespace {

using paint::Canvas;
using paint::Random;
using paint::Rgb;

constexpr double kPi = 3.14159265358979;
// Must match the canvas the generator creates. The scenes also use 600 and 400 as plain numbers,
// so changing these constants alone does not resize the pictures.
constexpr double kW = 600, kH = 400;

// Sets the gradient as the source and paints nothing; the caller fills or paints next. Stops run
// from 0 at y0 to 1 at y1, and outside that span cairo repeats the end colours, so a shape may
// reach past it.
void Vertical(cairo_t* cr, double y0, double y1, std::initializer_list<std::pair<double, Rgb>> stops) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  for (const auto& [at, c] : stops) cairo_pattern_add_color_stop_rgb(p, at, c.r / 255.0, c.g / 255.0, c.b / 255.0);
  cairo_set_source(cr, p);
  // The context holds its own reference to the pattern, so ours can be dropped before the caller
  // fills.
  cairo_pattern_destroy(p);
}

// The whole picture in a top-to-bottom gradient.
void Wash(cairo_t* cr, Rgb top, Rgb bottom) {
  Vertical(cr, 0, kH, {{0, top}, {1, bottom}});
  cairo_paint(cr);
}

void Sky(cairo_t* cr, double bottom, std::initializer_list<std::pair<double, Rgb>> stops) {
  Vertical(cr, 0, bottom, stops);
  cairo_rectangle(cr, 0, 0, kW, bottom);
  cairo_fill(cr);
}

// Spreads the stars over the full width whatever the scene shows there; a caller that wants them
// in a smaller area has to clip first.
void Stars(cairo_t* cr, Random& random, int count, double bottom) {
  for (int i = 0; i < count; ++i) {
    const double x = random.Range(0, kW), y = random.Range(0, bottom), r = random.Range(0.5, 1.6);
    paint::SetColour(cr, Rgb{255, 252, 230}, random.Range(0.4, 1.0));
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

// A soft light: alpha at the centre, fading to 0 at distance r, so the filled circle has no
// visible rim. It leaves the gradient as the source, so callers must set a colour again before
// their next shape.
void Glow(cairo_t* cr, double x, double y, double r, Rgb c, double alpha) {
  cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
  cairo_pattern_add_color_stop_rgba(p, 0, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, c.r / 255.0, c.g / 255.0, c.b / 255.0, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Cuts a second disc out of the first. For r = 24 at (480, 70) the cut is centred at (490.8, 62.8)
// with radius 21.12, which leaves the lit part at the lower left.
void Crescent(cairo_t* cr, double x, double y, double r, Rgb c) {
  // The cut happens in a temporary group because CLEAR on the picture itself would erase the sky
  // as well. Popping the group also restores the normal operator.
  cairo_push_group(cr);
  paint::SetColour(cr, c);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_arc(cr, x + r * 0.45, y - r * 0.3, r * 0.88, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
}

// A row of gabled houses standing on baseline, some windows lit.
void Houses(cairo_t* cr, Random& random, double baseline, double height, Rgb wall, Rgb window, double lit) {
  // Starts left of the edge so that the first house is cropped. Each step is at least 46 - 4 = 42
  // pixels, so the loop ends; a negative gap makes neighbours overlap.
  double x = -10;
  while (x < kW) {
    const double w = random.Range(46, 84), h = random.Range(height * 0.7, height * 1.2);
    const double roof = random.Range(14, 28);
    paint::SetColour(cr, wall);
    cairo_move_to(cr, x, baseline);
    cairo_line_to(cr, x, baseline - h);
    cairo_line_to(cr, x + w / 2, baseline - h - roof);
    cairo_line_to(cr, x + w, baseline - h);
    cairo_line_to(cr, x + w, baseline);
    cairo_close_path(cr);
    cairo_fill(cr);
    if (random.Uniform() < 0.4) {
      // Still in the wall colour. The top sits 4 pixels below the ridge height and the foot sinks
      // into the roof, so no gap shows.
      cairo_rectangle(cr, x + w * 0.7, baseline - h - roof + 4, 7, 16); // chimney
      cairo_fill(cr);
    }
    // The limits keep windows at least 4 pixels above the baseline and 6 from the right wall. A
    // wall 57.6 high gets rows at 47.6 and 27.6 above the baseline; one of 33.6 gets a single row.
    for (double wy = baseline - h + 10; wy < baseline - 14; wy += 20) {
      for (double wx = x + 8; wx < x + w - 14; wx += 18) {
        // One draw per window, lit or not, so changing lit alters only the window colours and not
        // the houses that follow.
        const bool on = random.Uniform() < lit;
        paint::SetColour(cr, on ? window : paint::Mix(wall, Rgb{0, 0, 0}, 0.35));
        cairo_rectangle(cr, wx, wy, 8, 10);
        cairo_fill(cr);
      }
    }
    x += w + random.Range(-4, 6);
  }
}

// Sea from y0 down, with horizontal glints.
void Sea(cairo_t* cr, Random& random, double y0, Rgb top, Rgb bottom, Rgb glint, int glints) {
  Vertical(cr, y0, kH, {{0, top}, {1, bottom}});
  cairo_rectangle(cr, 0, y0, kW, kH - y0);
  cairo_fill(cr);
  for (int i = 0; i < glints; ++i) {
    // Glints lengthen towards the viewer. With y0 = 240 the factor grows from 44 / 200 = 0.22 near
    // the horizon to 1 at the bottom edge.
    const double y = random.Range(y0 + 4, kH), len = random.Range(8, 40) * (y - y0 + 40) / 200;
    const double x = random.Range(0, kW);
    paint::SetColour(cr, glint, random.Range(0.25, 0.7));
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + len, y);
    cairo_stroke(cr);
  }
}

// Builds the rim from 2 * teeth arcs, alternating between tooth radius 1.18 r and body radius r.
// Ten teeth give twenty arcs of 18 degrees each. Save and restore undo both the move to (x, y) and
// the colour.
void Gear(cairo_t* cr, double x, double y, double r, int teeth, Rgb c) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  for (int i = 0; i < teeth * 2; ++i) {
    const double a0 = i * kPi / teeth, a1 = (i + 1) * kPi / teeth;
    const double rr = i % 2 ? r : r * 1.18;
    if (i == 0) cairo_move_to(cr, rr * std::cos(a0), rr * std::sin(a0));
    // cairo_arc first draws a line from the current point to its start, and that line forms the
    // flank of the tooth.
    cairo_arc(cr, 0, 0, rr, a0, a1);
  }
  cairo_close_path(cr);
  // Without a new sub-path a line would join the rim to the hole. The hole runs the opposite way
  // round, so under cairo's default winding rule it stays empty and shows what lies behind.
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, 0, 0, r * 0.35, 2 * kPi, 0);
  paint::SetColour(cr, c);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Only adds a four-pointed star to the path. The caller must fill it before starting another
// shape, and may set the colour before or after this call.
void Sparkle(cairo_t* cr, double x, double y, double r) {
  cairo_move_to(cr, x, y - r);
  cairo_line_to(cr, x + r * 0.22, y - r * 0.22);
  cairo_line_to(cr, x + r, y);
  cairo_line_to(cr, x + r * 0.22, y + r * 0.22);
  cairo_line_to(cr, x, y + r);
  cairo_line_to(cr, x - r * 0.22, y + r * 0.22);
  cairo_line_to(cr, x - r, y);
  cairo_line_to(cr, x - r * 0.22, y - r * 0.22);
  cairo_close_path(cr);
}

// A drum 1.6 r wide under a half circle of radius r, which overhangs it by 0.2 r on each side.
// With y pointing down, angles from pi to 2 pi are the upper half.
void Dome(cairo_t* cr, double x, double base, double r, Rgb c) {
  paint::SetColour(cr, c);
  cairo_rectangle(cr, x - r * 0.8, base - r * 0.9, r * 1.6, r * 0.9);
  cairo_fill(cr);
  cairo_arc(cr, x, base - r * 0.9, r, kPi, 2 * kPi);
  cairo_fill(cr);
}

} // namespace

void HarbourNight(Canvas& canvas) {
  cairo_t* cr = canvas.cr();
  Random random(301);
  Sky(cr, 300, {{0, Rgb{10, 16, 46}}, {0.7, Rgb{34, 48, 98}}, {1, Rgb{62, 72, 120}}});
  Stars(cr, random, 160, 240);
  Crescent(cr, 480, 70, 24, Rgb{250, 236, 170});
  Glow(cr, 480, 70, 70, Rgb{250, 236, 170}, 0.18);
  // The hill with the observatory far off on the left.
  paint::SetColour(cr, Rgb{24, 32, 62});
  cairo_move_to(cr, 0, 250);
  cairo_curve_to(cr, 60, 150, 150, 140, 240, 250);
  cairo_close_path(cr);
  cairo_fill(cr);
  Dome(cr, 118, 156, 14, Rgb{24, 32, 62});
  // The water starts above the sky's lower edge at 300, so no unpainted strip is left between
  // them.
  Sea(cr, random, 282, Rgb{28, 40, 84}, Rgb{10, 16, 40}, Rgb{250, 230, 160}, 120);
  Houses(cr, random, 292, 48, Rgb{30, 30, 54}, Rgb{250, 206, 110}, 0.45);
  // Quay and a lamp post.
  paint::SetColour(cr, Rgb{40, 38, 52});
  cairo_rectangle(cr, 0, 292, kW, 12);
  cairo_fill(cr);
  cairo_rectangle(cr, 380, 228, 4, 64);
  cairo_fill(cr);
  Glow(cr, 382, 226, 30, Rgb{255, 210, 120}, 0.6);
  paint::SetColour(cr, Rgb{255, 226, 150});
  cairo_arc(cr, 382, 226, 5, 0, 2 * kPi);
  cairo_fill(cr);
}

void HillPath(Canvas& canvas) {
  cairo_t* cr = canvas.cr();
  Random random(302);
  Sky(cr, 400, {{0, Rgb{8, 12, 40}}, {1, Rgb{46, 60, 110}}});
  Stars(cr, random, 220, 300);
  // The observatory on the crest.
  paint::SetColour(cr, Rgb{22, 34, 40});
  cairo_move_to(cr, 0, 260);
  cairo_curve_to(cr, 180, 170, 420, 160, 600, 230);
  cairo_line_to(cr, 600, 400);
  cairo_line_to(cr, 0, 400);
  cairo_close_path(cr);
  cairo_fill(cr);
  Dome(cr, 420, 186, 42, Rgb{40, 46, 66});
  paint::SetColour(cr, Rgb{70, 76, 100});
  cairo_rectangle(cr, 416, 112, 8, 40); // slit in the dome
  cairo_fill(cr);
  paint::SetColour(cr, Rgb{230, 200, 120});
  cairo_rectangle(cr, 398, 160, 14, 20);
  cairo_fill(cr);
  // The winding path, lighter grass at its sides.
  paint::SetColour(cr, Rgb{74, 78, 88});
  // The two edges run 100 pixels apart at the bottom and about 13 at the crest, which makes the
  // path recede.
  cairo_move_to(cr, 240, 400);
  cairo_curve_to(cr, 300, 330, 200, 290, 380, 200);
  cairo_line_to(cr, 392, 204);
  cairo_curve_to(cr, 250, 300, 380, 330, 340, 400);
  cairo_close_path(cr);
  cairo_fill(cr);
  for (int i = 0; i < 260; ++i) {
    const double x = random.Range(0, kW), y = random.Range(250, kH);
    paint::SetColour(cr, Rgb{40, 64, 58}, 0.8);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + random.Range(-3, 3), y - random.Range(4, 10));
    cairo_stroke(cr);
  }
}

void Observatory(Canvas& canvas) {
  cairo_t* cr = canvas.cr();
  Random random(303);
  // The dome's inside, with its opened slit full of stars.
  paint::SetColour(cr, Rgb{44, 40, 62});
  cairo_paint(cr);
  Vertical(cr, 0, 300, {{0, Rgb{70, 62, 92}}, {1, Rgb{40, 36, 56}}});
  cairo_arc(cr, 300, 330, 320, kPi, 2 * kPi);
  cairo_fill(cr);
  // Clipping limits both the dark paint and the stars to the slit; about a sixth of the 40 stars
  // land in it. cairo can only narrow a clip, so the restore is what lifts it again.
  cairo_save(cr);
  cairo_rectangle(cr, 250, 0, 100, 240);
  cairo_clip(cr);
  paint::SetColour(cr, Rgb{12, 18, 52});
  cairo_paint(cr);
  Stars(cr, random, 40, 240);
  cairo_restore(cr);
  paint::SetColour(cr, Rgb{96, 86, 120});
  cairo_set_line_width(cr, 3);
  // Seven ribs 22.5 degrees apart, gathered in one path for one stroke. They meet at y = 330,
  // which the floor painted next hides.
  for (int i = 1; i < 8; ++i) {
    const double a = kPi + i * kPi / 8;
    cairo_move_to(cr, 300, 330);
    cairo_line_to(cr, 300 + 320 * std::cos(a), 330 + 320 * std::sin(a));
  }
  cairo_stroke(cr);
  // Floor and the great lamp on its pedestal, dark.
  Vertical(cr, 300, 400, {{0, Rgb{92, 70, 56}}, {1, Rgb{60, 44, 36}}});
  cairo_rectangle(cr, 0, 300, kW, 100);
  cairo_fill(cr);
  paint::SetColour(cr, Rgb{120, 100, 72});
  cairo_rectangle(cr, 270, 220, 60, 90);
  cairo_fill(cr);
  paint::SetColour(cr, Rgb{170, 176, 190});
  cairo_arc(cr, 300, 196, 40, 0, 2 * kPi);
  cairo_fill(cr);
  paint::SetColour(cr, Rgb{120, 128, 150});
  cairo_set_line_width(cr, 4);
  cairo_arc(cr, 300, 196, 40, 0, 2 * kPi);
  cairo_stroke(cr);
  Gear(cr, 300, 196, 18, 10, Rgb{190, 150, 70});
  // Shelves of charts at the sides.
  for (double x : {30.0, 480.0}) {
    paint::SetColour(cr, Rgb{84, 60, 44});
    cairo_rectangle(cr, x, 150, 90, 150);
    cairo_fill(cr);
    for (double y = 162; y < 290; y += 32) {
      // Books are 6 wide and begin before x + 84, so none passes the shelf's edge at x + 90. Their
      // drop of up to 6 plus a height of 24 stays within the 32-pixel row.
      for (double bx = x + 6; bx < x + 84; bx += random.Range(7, 12)) {
        paint::SetColour(cr, paint::Mix(Rgb{150, 60, 50}, Rgb{60, 90, 140}, random.Uniform()));
        cairo_rectangle(cr, bx, y + random.Range(0, 6), 6, 24);
        cairo_fill(cr);
      }
    }
  }
}

void Workshop(Canvas& canvas) {
  cairo_t* cr = canvas.cr();
  Random random(304);
  Wash(cr, Rgb{150, 112, 76}, Rgb{104, 74, 50});
  // Window with daylight.
  paint::SetColour(cr, Rgb{200, 226, 240});
  cairo_rectangle(cr, 60, 50, 150, 120);
  cairo_fill(cr);
  paint::SetColour(cr, Rgb{90, 62, 40});
  cairo_set_line_width(cr, 6);
  cairo_rectangle(cr, 60, 50, 150, 120);
  cairo_move_to(cr, 135, 50);
  cairo_line_to(cr, 135, 170);
  cairo_move_to(cr, 60, 110);
  cairo_line_to(cr, 210, 110);
  cairo_stroke(cr);
  Glow(cr, 135, 110, 160, Rgb{255, 240, 200}, 0.25);
  // Clocks on the wall.
  for (int i = 0; i < 6; ++i) {
    const double x = 270 + i * 52 + random.Range(-6, 6), y = 80 + random.Range(-20, 40), r = random.Range(14, 24);
    paint::SetColour(cr, Rgb{240, 232, 210});
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    // Keeps the circle in the path so that the rim can be stroked along it.
    cairo_fill_preserve(cr);
    paint::SetColour(cr, Rgb{120, 84, 40});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.5);
    paint::SetColour(cr, Rgb{40, 30, 30});
    const double a = random.Range(0, 2 * kPi);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + r * 0.7 * std::cos(a), y + r * 0.7 * std::sin(a));
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + r * 0.45 * std::cos(a * 3), y + r * 0.45 * std::sin(a * 3));
    cairo_stroke(cr);
  }
  // Workbench with gears.
  paint::SetColour(cr, Rgb{80, 54, 36});
  cairo_rectangle(cr, 0, 280, kW, 24);
  cairo_fill(cr);
  paint::SetColour(cr, Rgb{64, 42, 28});
  cairo_rectangle(cr, 0, 304, kW, 96);
  cairo_fill(cr);
  for (int i = 0; i < 9; ++i) {
    Gear(cr, random.Range(30, 570), random.Range(262, 276), random.Range(6, 16), 8 + i % 4,
         paint::Mix(Rgb{200, 160, 80}, Rgb{150, 150, 160}, random.Uniform()));
  }
}

void StreetDusk(Canvas& canvas) {
  cairo_t* cr = canvas.cr();
  Random random(305);
  Sky(cr, 320, {{0, Rgb{70, 56, 120}}, {0.55, Rgb{200, 110, 120}}, {1, Rgb{246, 176, 110}}});
  Stars(cr, random, 20, 90);
  Houses(cr, random, 330, 110, Rgb{70, 50, 70}, Rgb{255, 214, 130}, 0.3);
  Vertical(cr, 320, 400, {{0, Rgb{110, 90, 96}}, {1, Rgb{70, 56, 66}}});
  cairo_rectangle(cr, 0, 330, kW, 70);
  cairo_fill(cr);
  paint::SetColour(cr, Rgb{90, 74, 84});
  cairo_set_line_width(cr, 1);
  for (double y = 340; y < 400; y += 12) {
    // Shifts every other row by half a stone: 340 / 12 = 28 is even and starts at 0, 352 / 12 = 29
    // is odd and starts at 12.
    for (double x = (static_cast<int>(y) / 12 % 2) * 12; x < kW; x += 24) {
      cairo_rectangle(cr, x, y, 22, 10);
    }
  }
  cairo_stroke(cr);
}

void SeaDawn(Canvas& canvas) {
  cairo_t* cr = canvas.cr();
  Random random(306);
  Sky(cr, 240, {{0, Rgb{130, 170, 220}}, {0.7, Rgb{240, 200, 190}}, {1, Rgb{255, 222, 170}}});
  // Glow and sun come before the sea, which then covers the glow's lower half and leaves a clean
  // horizon at 240.
  Glow(cr, 300, 240, 120, Rgb{255, 240, 190}, 0.8);
  paint::SetColour(cr, Rgb{255, 246, 214});
  cairo_arc(cr, 300, 240, 26, kPi, 2 * kPi);
  cairo_fill(cr);
  Sea(cr, random, 240, Rgb{150, 170, 200}, Rgb{70, 100, 150}, Rgb{255, 244, 210}, 160);
  // Sand in front and clouds above.
  Vertical(cr, 340, 400, {{0, Rgb{236, 214, 176}}, {1, Rgb{206, 182, 144}}});
  cairo_move_to(cr, 0, 350);
  cairo_curve_to(cr, 200, 330, 400, 360, 600, 340);
  cairo_line_to(cr, 600, 400);
  cairo_line_to(cr, 0, 400);
  cairo_close_path(cr);
  cairo_fill(cr);
  for (int i = 0; i < 5; ++i) {
    const double x = random.Range(20, 560), y = random.Range(30, 140);
    for (int j = 0; j < 4; ++j) {
      paint::SetColour(cr, Rgb{255, 250, 246}, 0.55);
      // Each puff is filled separately, so the translucent discs build up where they overlap.
      cairo_arc(cr, x + j * 18, y + (j % 2) * 4, 14 + (j % 2) * 4, 0, 2 * kPi);
      cairo_fill(cr);
    }
  }
}

void StarLamp(Canvas& canvas) {
  cairo_t* cr = canvas.cr();
  Random random(311);
  Wash(cr, Rgb{16, 18, 48}, Rgb{40, 34, 70});
  Glow(cr, 300, 190, 260, Rgb{255, 236, 170}, 0.5);
  // The lens, the brass rings and the gear train inside.
  paint::SetColour(cr, Rgb{190, 150, 70});
  cairo_set_line_width(cr, 10);
  cairo_arc(cr, 300, 190, 130, 0, 2 * kPi);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 4);
  cairo_arc(cr, 300, 190, 110, 0, 2 * kPi);
  cairo_stroke(cr);
  Gear(cr, 300, 190, 60, 16, Rgb{214, 176, 84});
  // Placed to mesh with the large gear: the centres are about 94 apart, more than the body radii
  // 60 + 26 = 86 but less than the tooth radii, about 101.
  Gear(cr, 228, 130, 26, 10, Rgb{180, 140, 70});
  Gear(cr, 370, 250, 32, 12, Rgb{180, 140, 70});
  paint::SetColour(cr, Rgb{255, 250, 220});
  Sparkle(cr, 300, 190, 26);
  cairo_fill(cr);
  for (int i = 0; i < 30; ++i) {
    const double a = random.Range(0, 2 * kPi), r = random.Range(140, 280);
    // The factor 0.7 flattens the ring of sparkles into an ellipse, so they spread wider than they
    // are high.
    Sparkle(cr, 300 + r * std::cos(a), 190 + r * std::sin(a) * 0.7, random.Range(3, 8));
    paint::SetColour(cr, Rgb{255, 244, 200}, random.Range(0.5, 1));
    cairo_fill(cr);
  }
}

void LightsOverSea(Canvas& canvas) {
  cairo_t* cr = canvas.cr();
  Random random(312);
  Sky(cr, 260, {{0, Rgb{6, 10, 36}}, {1, Rgb{30, 44, 96}}});
  Stars(cr, random, 120, 240);
  Sea(cr, random, 260, Rgb{22, 36, 80}, Rgb{6, 12, 34}, Rgb{200, 230, 255}, 160);
  // The lumina: many small lights rising from the water in a slow spiral.
  for (int i = 0; i < 140; ++i) {
    // t is the height of a light: 0 lies at about y = 300 in the water, 1 at about y = 20. The
    // sideways swing widens with it, from 60 to 280 before the random factor.
    const double t = random.Uniform();
    const double x = 300 + std::sin(t * 9 + random.Range(-0.6, 0.6)) * (60 + 220 * t) * random.Range(0.6, 1.1);
    const double y = 300 - 280 * t + random.Range(-10, 10);
    const Rgb c = paint::Mix(Rgb{160, 240, 230}, Rgb{255, 236, 170}, random.Uniform());
    Glow(cr, x, y, random.Range(6, 14), c, 0.6);
    paint::SetColour(cr, c);
    cairo_arc(cr, x, y, random.Range(1.2, 2.8), 0, 2 * kPi);
    cairo_fill(cr);
  }
  // The observatory's beam from the hill at the left.
  paint::SetColour(cr, Rgb{18, 24, 50});
  cairo_move_to(cr, 0, 270);
  cairo_curve_to(cr, 40, 200, 110, 200, 150, 262);
  cairo_close_path(cr);
  cairo_fill(cr);
  // Painted last at low opacity, so the beam tints the lights and sky it crosses instead of hiding
  // them.
  cairo_move_to(cr, 80, 206);
  cairo_line_to(cr, 600, 60);
  cairo_line_to(cr, 600, 150);
  cairo_close_path(cr);
  paint::SetColour(cr, Rgb{255, 240, 190}, 0.12);
  cairo_fill(cr);
}

void DriftingLights(Canvas& canvas) {
  cairo_t* cr = canvas.cr();
  Random random(313);
  // Paints no background and uses no gradients or alpha, because the generator passes this picture
  // to HardenOnKey to be laid over another.
  for (int i = 0; i < 60; ++i) {
    const double x = random.Range(10, 590), y = random.Range(10, 390), r = random.Range(3, 9);
    const Rgb c = paint::Mix(Rgb{170, 244, 228}, Rgb{255, 238, 170}, random.Uniform());
    paint::SetColour(cr, paint::Mix(c, Rgb{255, 255, 255}, 0.1));
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_fill(cr);
    paint::SetColour(cr, Rgb{255, 255, 246});
    cairo_arc(cr, x - r * 0.25, y - r * 0.25, r * 0.45, 0, 2 * kPi);
    cairo_fill(cr);
    if (i % 3 == 0) {
      paint::SetColour(cr, c);
      // The star's near tip ends 1.3 r to the right of the light's centre, clear of its disc.
      Sparkle(cr, x + r * 2.2, y - r * 1.6, r * 0.9);
      cairo_fill(cr);
    }
  }
}

void Rain(Canvas& canvas) {
  cairo_t* cr = canvas.cr();
  Random random(314);
  cairo_set_line_width(cr, 1.6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 420; ++i) {
    // Starting left of and above the canvas lets drops enter across those edges. A drop 30 long
    // moves 10.5 to the right as it falls.
    const double x = random.Range(-60, 600), y = random.Range(-20, 400), len = random.Range(14, 30);
    paint::SetColour(cr, paint::Mix(Rgb{170, 186, 214}, Rgb{230, 236, 246}, random.Uniform()));
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + len * 0.35, y + len);
    cairo_stroke(cr);
  }
}

} // namespace scenery
