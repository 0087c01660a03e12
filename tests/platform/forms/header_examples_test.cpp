// The toolkit's use as its headers describe it (window.h, application.h),
// compiled and run: a form of the game's shape, and main's loop over a
// backend, which returns once End() is called.
#include <gtest/gtest.h>

#include "platform/backend/headless_backend.h"
#include "platform/forms/forms.h"

namespace {

class Form2 : public forms::Window {
public:
  Form2() : Window("Form2") {
    set_client_size(300, 300);
    set_border_style(forms::WindowBorder::FixedDialog);
    set_close_box(false);
    on_load = [this] { Form_Load(); };
    Command1.on_click = [this] { Command1_Click(); };
    tm_Press.on_timer = [this] { Command1_Click(); }; // the reader's click, after a moment
  }
  bool clicked = false;

private:
  forms::CommandButton Command1{*this, "Command1"};
  forms::Timer tm_Press{*this, "tm_Press", 100, forms::TimerStart::Disabled};
  void Form_Load() { tm_Press.set_enabled(true); }
  void Command1_Click() {
    clicked = true;
    forms::End();
  }
};

TEST(HeaderExamples, MainRunsTheFirstWindowUntilTheProgramEnds) {
  backend::HeadlessBackend headless;
  forms::Application app(headless);
  Form2 first;
  app.Run(first); // returns after End() or when every window went
  EXPECT_TRUE(first.clicked);
  EXPECT_FALSE(first.is_loaded());
}

} // namespace
