// Writes the story's pictures and sounds:
//   ln_make_story_media <folder>
// <folder>/img/: backgrounds back01.., event pictures sibent01.., sprites
// (ed, oa, sr, ob + two digits), PNG bytes without extension; sprites and the
// overlaid event pictures stand on the key colour with hard edges.
// <folder>/snd/: the sound effects as WAV.
#include "data/generator/scenery.h"
#include "data/generator/sounds.h"
#include "platform/diag/diagnostics.h"
#include "script/syntax.h"
#include "tools/paint/figures.h"
#include "tools/paint/paint.h"

#include <string>
#include <vector>

namespace {

using paint::Canvas;
using paint::Mood;
using paint::Person;

struct Sprite {
  int number;
  Person person;
  Mood mood;
};

// The sprite numbers the scripts use.
const Sprite kSprites[] = {
    {1, Person::kSeran, Mood::kCalm},       {2, Person::kSeran, Mood::kSmile}, {3, Person::kSeran, Mood::kSurprised},
    {4, Person::kSeran, Mood::kSad},        {41, Person::kMilou, Mood::kCalm}, {42, Person::kMilou, Mood::kSmile},
    {43, Person::kMilou, Mood::kSurprised}, {44, Person::kMilou, Mood::kSad},  {101, Person::kGrau, Mood::kCalm},
    {102, Person::kGrau, Mood::kSmile},     {301, Person::kCat, Mood::kCalm},
};

struct Scene {
  std::string name;
  void (*draw)(Canvas&);
  bool on_key; // laid over a background: transparent where the key colour is
};

bool WriteScene(const std::string& img, const Scene& scene) {
  Canvas canvas(600, 400);
  scene.draw(canvas);
  if (scene.on_key) paint::HardenOnKey(canvas);
  return canvas.WritePng(img + "/" + scene.name);
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    diag::Report("ln_make_story_media", "usage: ln_make_story_media <folder>");
    return 2;
  }
  const std::string img = std::string(argv[1]) + "/img", snd = std::string(argv[1]) + "/snd";
  if (!paint::MakeFolder(img) || !paint::MakeFolder(snd)) return 1;
  bool ok = true;
  const Scene scenes[] = {
      {script::BackgroundFileName(1), scenery::HarbourNight, false},
      {script::BackgroundFileName(2), scenery::HillPath, false},
      {script::BackgroundFileName(3), scenery::Observatory, false},
      {script::BackgroundFileName(4), scenery::Workshop, false},
      {script::BackgroundFileName(5), scenery::StreetDusk, false},
      {script::BackgroundFileName(6), scenery::SeaDawn, false},
      {script::EventPictureFileName(1), scenery::StarLamp, false},
      {script::EventPictureFileName(2), scenery::LightsOverSea, false},
      {script::EventPictureFileName(3), scenery::DriftingLights, true},
      {script::EventPictureFileName(4), scenery::Rain, true},
  };
  for (const Scene& scene : scenes) ok &= WriteScene(img, scene);
  for (const Sprite& sprite : kSprites) {
    Canvas canvas(200, 400);
    paint::DrawPerson(canvas.cr(), sprite.person, sprite.mood);
    paint::HardenOnKey(canvas);
    ok &= canvas.WritePng(img + "/" + script::SpriteFileName(sprite.number));
  }
  const struct {
    const char* name;
    std::vector<double> (*make)();
  } effects[] = {{"chime.wav", sounds::Chime},
                 {"door.wav", sounds::Door},
                 {"wind.wav", sounds::Wind},
                 {"tick.wav", sounds::Tick},
                 {"waves.wav", sounds::Waves}};
  for (const auto& effect : effects) ok &= paint::WriteWav(snd + "/" + effect.name, sounds::kRate, effect.make());
  return ok ? 0 : 1;
}
