/*
 * Puts process-wide state back by plain assignment: static fields are cleared directly, and the
 * platform and player modules are handed empty, false or zero values through their own setters.
 * Nothing is discovered automatically, so a global that has no line here keeps whatever the
 * previous test left in it.
 */
#include "tests/support/fresh_process.h"

#include "draw/draw_effect.h"
#include "platform/diag/diagnostics.h"
#include "platform/gdi/gdi.h"
#include "platform/io/paths.h"
#include "platform/io/settings.h"
#include "platform/io/text_file.h"
#include "platform/io/user_data.h"
#include "platform/media/picture.h"
#include "platform/media/picture_cache.h"
#include "player/fullscreen_keys.h"
#include "player/services.h"
#include "state/module1.h"
#include "state/save_notice.h"

namespace test_support {

void ResetToFreshProcess() {
  Module1::chapter_no = 0;
  Module1::chara_nm.clear();
  Module1::chara_nm2.clear();
  Module1::message_speed = Module1::message_type = Module1::message_timer = 0;
  Module1::sound_use = Module1::replay_mode = 0;
  Module1::sprite_ids = {};
  Module1::sprite_last = 0;
  Module1::SetSaveFailureNotice({});

  DrawEffect::mask_color = 0;
  DrawEffect::effect_color = 0;
  DrawEffect::mask_mode = 0;
  DrawEffect::pixel_buffer.clear();

  io::Channels().CloseAll();
  player::SetServices({});
  player::StartFullscreen(false);
  // A sink may capture its fixture, as the lambdas in the player tests do, so one left installed
  // would write into a destroyed object.
  diag::SetSink({});
  gdi::KeepTextForScaling(false);
  io::SetAppFolder("");
  io::SetSettingsFolder("");
  io::SetUserDataFolder("");
  io::HoldSettingWrites(false);
  // A fresh process has decoded nothing yet: an earlier test's pictures
  // would count against this one's budget.
  media::PictureCache::Instance().Clear();
  media::SetHeldPictureBudget(0);
}

} // namespace test_support
