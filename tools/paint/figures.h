// The story's people, drawn from shapes into a 200 x 400 frame (head near the
// top, cut off below the knees by the frame's bottom edge). Shared by the
// sprites and by the portrait on the profile paper.
#pragma once

#include <cairo.h>

namespace paint {

enum class Person { kSeran, kMilou, kGrau, kCat };
enum class Mood { kCalm, kSmile, kSurprised, kSad };

// Draws onto a transparent layer; call HardenOnKey afterwards for a sprite.
void DrawPerson(cairo_t* cr, Person person, Mood mood);

} // namespace paint
