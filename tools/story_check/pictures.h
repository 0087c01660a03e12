// A picture file as the player will show it: decoded by the player's own
// loader, its kind, its size against its role, and what a sprite's alpha
// channel or lossy compression turns into on the stage.
#pragma once

#include <string>
#include <string_view>

#include "tools/story_check/findings.h"

namespace story_check {

enum class PictureRole {
  kStage,   // backgrounds and event pictures: 600 x 400
  kOverlay, // an event picture laid over the background: 600 x 400, transparent where the key colour is
  kSprite,  // 200 x 400, transparent where the key colour is
};

// bytes: the whole file; name: how messages call it ("img/back01").
Findings CheckPicture(std::string_view bytes, const std::string& name, PictureRole role);

} // namespace story_check
