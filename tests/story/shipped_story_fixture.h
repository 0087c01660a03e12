// The front end over the story that ships: the runnable folder's own
// chapters, pictures and sounds linked into the test's application folder.
#pragma once

#include "player/form1.h"
#include "tests/dialogs/front_fixture.h"

namespace front_test {

class ShippedStoryFixture : public FrontFixture {
protected:
  void SetUp() override {
    FrontFixture::SetUp();
    fs::remove_all(app_ + "/dat");
    for (const char* folder : {"dat", "img", "snd"})
      fs::create_directory_symlink(fs::path(LN_APP_DIR) / folder, fs::path(app_) / folder);
  }
  player::Form1* Player() { return dynamic_cast<player::Form1*>(h.FindWindow("Form1")); }
};

} // namespace front_test
