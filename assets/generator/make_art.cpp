// Writes the program's artwork into one folder:
//   ln_make_art <folder>
// title, settings, profile and button pictures (PNG), the balloon marker and
// the program icon (ICO), and the icon as PNG for the window.
//   ln_make_art --icons <folder>
// The icon for the desktop, as a hicolor theme tree below folder:
// <n>x<n>/apps/lumina-nocturne.png and scalable/apps/lumina-nocturne.svg.
#include "platform/diag/diagnostics.h"
#include "tools/paint/figures.h"
#include "tools/paint/paint.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using paint::Canvas;
using paint::Face;
using paint::Rgb;
using paint::TextRun;

constexpr double kPi = 3.14159265358979;
constexpr uint32_t kTitleSeed = 1101;
const char kFirstName[] = "\u30BB\u30E9\u30F3";  // セラン
const char kSecondName[] = "\u30DF\u30ED\u30A6"; // ミロウ

// The heading of the profile, in the script face with the Japanese names set
// in a slanted gothic face, which the script face lacks.
std::vector<TextRun> AboutRuns(double script_size, double kana_size) {
  return {{Face::kScript, "About ", script_size},
          {Face::kPGothic, kFirstName, kana_size, 0.22},
          {Face::kScript, " & ", script_size},
          {Face::kPGothic, kSecondName, kana_size, 0.22}};
}

std::vector<TextRun> Scaled(std::vector<TextRun> runs, double factor) {
  for (TextRun& run : runs) run.size *= factor;
  return runs;
}

void Star(cairo_t* cr, double x, double y, double r) {
  cairo_move_to(cr, x, y - r);
  cairo_curve_to(cr, x + r * 0.15, y - r * 0.15, x + r * 0.15, y - r * 0.15, x + r, y);
  cairo_curve_to(cr, x + r * 0.15, y + r * 0.15, x + r * 0.15, y + r * 0.15, x, y + r);
  cairo_curve_to(cr, x - r * 0.15, y + r * 0.15, x - r * 0.15, y + r * 0.15, x - r, y);
  cairo_curve_to(cr, x - r * 0.15, y - r * 0.15, x - r * 0.15, y - r * 0.15, x, y - r);
  cairo_close_path(cr);
}

void TitleGround(Canvas& canvas) { paint::PaperTexture(canvas, paint::kPaleGreen, kTitleSeed, 7); }

void DrawTitle(Canvas& canvas) {
  TitleGround(canvas);
  cairo_t* cr = canvas.cr();
  // The lettering, fitted to the width.
  std::vector<TextRun> title = {{Face::kScript, "Lumina Nocturne", 44}};
  const double width = paint::RunsWidth(cr, title);
  if (width > 270) title = Scaled(title, 270 / width);
  const double x = (300 - paint::RunsWidth(cr, title)) / 2;
  paint::RunsPath(cr, x + 1.5, 57.5, title);
  paint::SetColour(cr, Rgb{255, 255, 255}, 0.8);
  cairo_fill(cr);
  paint::RunsPath(cr, x, 56, title);
  paint::SetColour(cr, paint::kDarkGreen);
  cairo_fill(cr);
  // The illustration: a moon-halo garland around the menu, kept clear of the
  // buttons so their own ground (cut from the same texture) joins seamlessly.
  const double cx = 150, cy = 158;
  cairo_set_line_width(cr, 1.2);
  paint::SetColour(cr, Rgb{96, 150, 104}, 0.7);
  cairo_arc(cr, cx, cy, 78, 0, 2 * kPi);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 0.7);
  cairo_arc(cr, cx, cy, 83, 0, 2 * kPi);
  cairo_stroke(cr);
  // Leaves along the ring.
  paint::Random random(77);
  for (int i = 0; i < 28; ++i) {
    const double a = i * 2 * kPi / 28 + random.Range(-0.05, 0.05);
    if (std::fabs(a - 5.35) < 0.45) continue; // room for the moon
    const double r = 80.5, lx = cx + r * std::cos(a), ly = cy + r * std::sin(a);
    cairo_save(cr);
    cairo_translate(cr, lx, ly);
    cairo_rotate(cr, a + (i % 2 ? 0.9 : -0.9) + kPi / 2);
    cairo_scale(cr, 1, 0.45);
    cairo_arc(cr, 0, 0, 6.5, 0, 2 * kPi);
    cairo_restore(cr);
    paint::SetColour(cr, paint::Mix(Rgb{60, 130, 70}, Rgb{120, 180, 110}, random.Uniform()), 0.85);
    cairo_fill(cr);
  }
  // The crescent moon at the upper right of the ring.
  const double mx = cx + 80 * std::cos(5.35), my = cy + 80 * std::sin(5.35);
  cairo_push_group(cr);
  cairo_arc(cr, mx, my, 15, 0, 2 * kPi);
  paint::SetColour(cr, Rgb{250, 236, 160});
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_arc(cr, mx + 7, my - 5, 13, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
  // Inside the ring, below the menu: the hill with the observatory and its
  // lamp, the sea at its foot.
  cairo_save(cr);
  cairo_arc(cr, cx, cy, 76, 0, 2 * kPi);
  cairo_clip(cr);
  paint::SetColour(cr, Rgb{120, 186, 178}, 0.7);
  cairo_rectangle(cr, 0, 226, 300, 20);
  cairo_fill(cr);
  paint::SetColour(cr, Rgb{240, 250, 220}, 0.9);
  cairo_set_line_width(cr, 1);
  for (const double gx : {92.0, 118.0, 140.0, 236.0}) {
    cairo_move_to(cr, gx, 230.5);
    cairo_line_to(cr, gx + 8, 230.5);
  }
  cairo_stroke(cr);
  paint::SetColour(cr, Rgb{86, 146, 98});
  cairo_move_to(cr, 150, 240);
  cairo_curve_to(cr, 166, 226, 180, 214, 200, 213);
  cairo_curve_to(cr, 212, 213, 220, 222, 232, 240);
  cairo_close_path(cr);
  cairo_fill(cr);
  paint::SetColour(cr, Rgb{54, 100, 68});
  cairo_rectangle(cr, 193, 206, 14, 8);
  cairo_fill(cr);
  cairo_arc(cr, 200, 206, 7, kPi, 2 * kPi);
  cairo_fill(cr);
  paint::SetColour(cr, Rgb{255, 236, 150});
  cairo_rectangle(cr, 198.5, 208, 3, 3);
  cairo_fill(cr);
  // The lamp's beam over the sea.
  cairo_move_to(cr, 199, 205);
  cairo_line_to(cr, 80, 203); // stays below the End button (bottom 201)
  cairo_line_to(cr, 80, 224);
  cairo_close_path(cr);
  paint::SetColour(cr, Rgb{255, 246, 190}, 0.35);
  cairo_fill(cr);
  cairo_restore(cr);
  // Little lights drifting on and beyond the ring.
  for (int i = 0; i < 18; ++i) {
    const double a = random.Range(0, 2 * kPi), r = random.Range(70, 112);
    const double sx = cx + r * std::cos(a), sy = cy + r * std::sin(a);
    if (sy < 70 || sy > 268) continue;
    Star(cr, sx, sy, random.Range(2.5, 5));
    paint::SetColour(cr, Rgb{255, 250, 210}, 0.9);
    cairo_fill_preserve(cr);
    paint::SetColour(cr, Rgb{150, 170, 90}, 0.6);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
  }
}

struct Button {
  const char* name;
  int left, top, width, height;
  std::vector<TextRun> runs;
  double fit_width; // the lettering stays within this many pixels from the left
};

// A button face: the title's ground at the button's place, so that it joins
// the title picture without a seam, with the lettering centred on it.
bool DrawButton(const std::string& folder, const Button& button) {
  Canvas ground(300, 300);
  TitleGround(ground);
  for (int state = 0; state < 2; ++state) {
    Canvas canvas(button.width, button.height);
    cairo_t* cr = canvas.cr();
    cairo_set_source_surface(cr, ground.surface(), -button.left, -button.top);
    cairo_paint(cr);
    std::vector<TextRun> runs = button.runs;
    const double width = paint::RunsWidth(cr, runs);
    if (width > button.fit_width) runs = Scaled(runs, button.fit_width / width);
    paint::UseFont(cr, Face::kScript, runs.front().size);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    const double x = std::floor((button.fit_width - paint::RunsWidth(cr, runs)) / 2) + 1;
    const double baseline = std::round((button.height + font.ascent * 0.72) / 2);
    paint::RunsPath(cr, x, baseline, runs);
    paint::SetColour(cr, state == 0 ? paint::kDarkGreen : paint::kLinkBlue);
    cairo_fill(cr);
    const std::string path = folder + "/" + button.name + "_" + std::to_string(state) + ".png";
    if (!canvas.WritePng(path)) return false;
  }
  return true;
}

bool DrawButtons(const std::string& folder) {
  const std::vector<Button> buttons = {
      {"new", 119, 114, 63, 22, {{Face::kScript, "New", 20}}, 61},
      {"load", 119, 141, 63, 24, {{Face::kScript, "Load", 20}}, 61},
      {"end", 119, 177, 63, 24, {{Face::kScript, "End", 20}}, 61},
      {"info", 228, 281, 67, 16, {{Face::kScript, "Version info", 14}}, 65},
      // Only 115 of the 122 pixels show, so the lettering keeps to them.
      {"aboutnn", 0, 280, 122, 16, AboutRuns(14, 11), 112},
  };
  for (const Button& button : buttons) {
    if (!DrawButton(folder, button)) return false;
  }
  return true;
}

void DrawProfile(Canvas& canvas) {
  paint::PaperTexture(canvas, Rgb{253, 253, 251}, 2203, 1.5);
  cairo_t* cr = canvas.cr();
  // The portrait first, faint, so the text and rules stay readable over it.
  Canvas portrait(200, 400);
  paint::DrawPerson(portrait.cr(), paint::Person::kSeran, paint::Mood::kSmile);
  cairo_save(cr);
  cairo_translate(cr, 262, 150);
  cairo_scale(cr, 0.7, 0.7);
  cairo_set_source_surface(cr, portrait.surface(), 0, 0);
  cairo_paint_with_alpha(cr, 0.3);
  cairo_restore(cr);
  // Ruled lines 16 pixels apart, each just below a row of text (text tops at
  // 80 + 16k, 12 pixels high), and a margin line.
  cairo_set_line_width(cr, 1);
  paint::SetColour(cr, Rgb{196, 200, 204});
  for (int y = 62; y <= 462; y += 16) {
    cairo_move_to(cr, 8, y + 0.5);
    cairo_line_to(cr, 392, y + 0.5);
  }
  cairo_stroke(cr);
  paint::SetColour(cr, Rgb{232, 180, 180});
  cairo_move_to(cr, 16.5, 20);
  cairo_line_to(cr, 16.5, 470);
  cairo_stroke(cr);
  std::vector<TextRun> heading = AboutRuns(30, 23);
  paint::RunsPath(cr, 388 - paint::RunsWidth(cr, heading), 46, heading);
  paint::SetColour(cr, Rgb{40, 72, 48});
  cairo_fill(cr);
}

// The balloon marker: a white wedge on a transparent ground, base along the
// bottom row from column 1 to 24, tip on the top row at columns 20 to 22, a
// black pixel at each end of every row for the two sides (the tip row, where
// the sides meet, all black), no outline on the base.
void DrawMarker(Canvas& canvas) {
  canvas.Flush();
  for (int y = 0; y < 32; ++y) {
    uint32_t* row = canvas.Row(y);
    for (int x = 0; x < 32; ++x) row[x] = 0;
    const int left = static_cast<int>(std::lround(20 + (1 - 20) * y / 31.0));
    const int right = static_cast<int>(std::lround(22 + (24 - 22) * y / 31.0));
    for (int x = left; x <= right; ++x) {
      const bool side = x == left || x == right || y == 0;
      row[x] = side ? 0xFF000000u : 0xFFFFFFFFu;
    }
  }
  canvas.MarkDirty();
}

// The program icon, size pixels square: a crescent moon and a small star on
// a night-blue disc. Only paths, clips and fills over the ground, so that the
// vector surface keeps it as vectors.
void DrawIcon(cairo_t* cr, double size) {
  const double s = size / 32.0;
  cairo_scale(cr, s, s);
  cairo_arc(cr, 16, 16, 15, 0, 2 * kPi);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 32);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.10, 0.14, 0.36);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.22, 0.34, 0.62);
  cairo_set_source(cr, sky);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);
  // The moon's disc less the disc that hides it: within the first, the
  // even-odd rule leaves what the second does not cover.
  cairo_save(cr);
  cairo_arc(cr, 14, 17, 10, 0, 2 * kPi);
  cairo_clip_preserve(cr);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 19, 13, 9, 0, 2 * kPi);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_source_rgb(cr, 0.99, 0.93, 0.62);
  cairo_fill(cr);
  cairo_restore(cr);
  Star(cr, 23, 21, 4);
  cairo_set_source_rgb(cr, 0.75, 0.97, 0.78);
  cairo_fill(cr);
}

constexpr char kIconName[] = "lumina-nocturne";

bool DrawThemeIcons(const std::string& root) {
  bool ok = true;
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string folder = root + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    Canvas canvas(size, size);
    DrawIcon(canvas.cr(), size);
    ok &= paint::MakeFolder(folder) && canvas.WritePng(folder + "/" + kIconName + ".png");
  }
  const std::string folder = root + "/scalable/apps";
  if (!paint::MakeFolder(folder)) return false;
  ok &= paint::WriteSvg(folder + "/" + kIconName + ".svg", 256, 256, [](cairo_t* cr) { DrawIcon(cr, 256); });
  return ok;
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--icons") return DrawThemeIcons(argv[2]) ? 0 : 1;
  if (argc != 2) {
    diag::Report("ln_make_art", "usage: ln_make_art <folder>, or ln_make_art --icons <folder>");
    return 2;
  }
  const std::string folder = argv[1];
  if (!paint::MakeFolder(folder)) return 1;
  bool ok = true;
  {
    Canvas title(300, 300);
    DrawTitle(title);
    ok &= title.WritePng(folder + "/title.png");
  }
  {
    Canvas settings(300, 300);
    paint::PaperTexture(settings, paint::kPaleGreen, 1202, 6);
    ok &= settings.WritePng(folder + "/settings.png");
  }
  {
    Canvas texture(300, 40);
    paint::PaperTexture(texture, paint::kPaleGreen, 1303, 6);
    ok &= texture.WritePng(folder + "/button_texture.png");
  }
  {
    Canvas profile(400, 500);
    DrawProfile(profile);
    ok &= profile.WritePng(folder + "/profile.png");
  }
  ok &= DrawButtons(folder);
  {
    Canvas marker(32, 32);
    DrawMarker(marker);
    ok &= paint::WriteIco(folder + "/huki.ico", {&marker});
  }
  {
    Canvas small(16, 16), large(32, 32);
    DrawIcon(small.cr(), small.width());
    DrawIcon(large.cr(), large.width());
    // The large image first: loaders that take a single image take the first.
    ok &= paint::WriteIco(folder + "/icon.ico", {&large, &small});
    ok &= small.WritePng(folder + "/icon16.png");
    ok &= large.WritePng(folder + "/icon32.png");
  }
  return ok ? 0 : 1;
}
