// Keys, pointer hit-testing and the controls that take input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/ui_harness.h"

namespace {

using Then = test_support::UiHarness::Then;

struct Keys : forms::Window {
  Keys() : Window("Keys") {
    set_client_size(200, 100);
    on_key_down = [this](int& key, int shift) {
      seen.push_back(key);
      shifts.push_back(shift);
      if (key == 'X') key = 0; // swallowed
    };
    button.on_click = [this] { ++clicks; };
  }
  forms::CommandButton button{*this, "button", 10, 10, 80, 25};
  forms::TextBox box{*this, "box", 10, 50, 150, 25};
  std::vector<int> seen, shifts;
  int clicks = 0;
};

TEST(Keys, TheInputFilterSeesEveryInputFirstAndFocusChangesAreTold) {
  test_support::UiHarness h;
  auto& w = h.Make<Keys>();
  std::vector<backend::Event::Kind> filtered;
  w.input_filter = [&](const backend::Event& e) {
    filtered.push_back(e.kind);
    return e.kind == backend::Event::Kind::KeyDown && e.key == 'F';
  };
  std::vector<std::string> focused;
  forms::Window::SetFocusObserver(
      [&](forms::Window& in, forms::Control* c) { focused.push_back(in.name() + ":" + (c ? c->name() : "-")); });
  h.Start(w);
  w.set_key_preview(true);
  h.Press('F'); // taken by the filter: the form never sees it
  h.Press('G');
  h.backend().InjectKeyUp(w.native_id(), 'G');
  h.backend().InjectWheel(w.native_id(), 5, 5, -2);
  h.Settle();
  h.Click("box");
  forms::Window::SetFocusObserver({});
  EXPECT_EQ(w.seen, (std::vector<int>{'G'}));
  using K = backend::Event::Kind;
  const std::vector<K> first{K::KeyDown, K::KeyDown, K::KeyUp, K::MouseWheel};
  ASSERT_GE(filtered.size(), first.size());
  EXPECT_TRUE(std::equal(first.begin(), first.end(), filtered.begin()));
  ASSERT_FALSE(focused.empty());
  EXPECT_EQ(focused.back(), "Keys:box");
}

TEST(Keys, PreviewSeesKeysFirstAndCanSwallowThem) {
  test_support::UiHarness h;
  auto& w = h.Make<Keys>();
  h.Start(w);
  w.box.SetFocus();
  w.set_key_preview(true);
  h.Type(u"a");
  h.Press('X', forms::kShiftMask); // swallowed: the box never sees it
  h.Press(forms::key::Back);       // seen, then taken by the box
  EXPECT_EQ(w.seen, (std::vector<int>{'X', forms::key::Back}));
  EXPECT_EQ(w.shifts[0], forms::kShiftMask);
  EXPECT_EQ(w.box.text(), u"");

  w.set_key_preview(false); // a focused control takes the keys alone
  h.Press('Y');
  EXPECT_EQ(w.seen.size(), 2u);
}

TEST(Keys, WithoutPreviewTheWindowSeesKeysOnlyWhenNothingHasFocus) {
  test_support::UiHarness h;
  auto& w = h.Make<Keys>();
  w.button.set_visible(false);
  w.box.set_visible(false);
  h.Start(w);
  EXPECT_EQ(w.focused(), nullptr);
  h.Press('Q');
  EXPECT_EQ(w.seen, (std::vector<int>{'Q'}));
}

TEST(Keys, EnterAndSpaceClickTheFocusedButton) {
  test_support::UiHarness h;
  auto& w = h.Make<Keys>();
  h.Start(w);
  h.Focus("button");
  h.Press(forms::key::Return);
  h.Press(forms::key::Space);
  h.Press('A');
  EXPECT_EQ(w.clicks, 2);
  h.Press(forms::key::Tab); // on to the text box
  EXPECT_TRUE(w.box.has_focus());
}

// The title menu's rule: a pointer over no shown control is over the
// window's background, hidden controls included.
struct Hover : forms::Window {
  Hover() : Window("Hover") {
    set_client_size(300, 100);
    on_mouse_move = [this](const forms::MouseEvent& e) { log.push_back("bg " + std::to_string(e.x)); };
    on_click = [this] { log.push_back("bg click"); };
    normal.on_mouse_move = [this](const forms::MouseEvent& e) {
      log.push_back("normal " + std::to_string(e.x));
      hover.set_visible(true);
    };
    hover.on_mouse_move = [this](const forms::MouseEvent&) { log.push_back("hover"); };
    hover.on_click = [this] { log.push_back("hover click"); };
    hover.set_visible(false);
    hidden.set_visible(false);
    hidden.on_mouse_move = [this](const forms::MouseEvent&) { log.push_back("hidden"); };
    panel.on_mouse_move = [this](const forms::MouseEvent&) { log.push_back("panel"); };
    inside.on_mouse_move = [this](const forms::MouseEvent& e) { log.push_back("inside " + std::to_string(e.x)); };
    off.set_enabled(false);
    off.on_mouse_move = [this](const forms::MouseEvent&) { log.push_back("off"); };
  }
  forms::Image normal{*this, "normal", 10, 10, 60, 20};
  forms::Image hover{*this, "hover", 10, 10, 60, 20}; // above normal
  forms::Image hidden{*this, "hidden", 100, 10, 60, 20};
  forms::PictureBox panel{*this, "panel", 200, 10, 80, 80};
  forms::Label inside{panel, "inside", 10, 10, 20, 20};
  forms::Label off{*this, "off", 100, 60, 60, 20};
  std::vector<std::string> log;
};

TEST(Pointer, HiddenControlsAreBackgroundAndTheTopmostShownControlIsHit) {
  test_support::UiHarness h;
  auto& w = h.Make<Hover>();
  h.Start(w);
  h.MoveAt(w, 20, 15);  // normal; it shows hover above itself
  h.MoveAt(w, 25, 15);  // now hover is on top
  h.MoveAt(w, 120, 15); // the hidden control's place: background
  h.MoveAt(w, 215, 25); // the label inside the panel, in the panel's coordinates
  h.MoveAt(w, 250, 80); // the panel itself
  h.MoveAt(w, 120, 65); // a disabled control swallows the move
  h.MoveAt(w, 290, 95); // background again
  EXPECT_EQ(w.log, (std::vector<std::string>{"normal 10", "hover", "bg 120", "inside 5", "panel", "bg 290"}));
  w.log.clear();
  h.ClickAt(w, 20, 15);
  h.ClickAt(w, 120, 15);
  EXPECT_EQ(w.log, (std::vector<std::string>{"hover", "hover click", "bg 120", "bg click"}));
  w.log.clear();
  w.hover.SendToBack(); // explicit z-order: normal is on top now
  h.MoveAt(w, 20, 15);
  w.normal.SendToBack();
  h.MoveAt(w, 20, 15);
  EXPECT_EQ(w.log, (std::vector<std::string>{"normal 10", "hover"}));
}

TEST(Pointer, AClickNeedsThePressAndReleaseOnTheSameControl) {
  test_support::UiHarness h;
  auto& w = h.Make<Hover>();
  w.hover.set_visible(true);
  h.Start(w);
  const auto id = w.native_id();
  h.backend().InjectMouseDown(id, 20, 15);
  h.backend().InjectMouseUp(id, 120, 15);
  h.Settle();
  EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "hover click"), 0);
  EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "bg click"), 0);
}

// Option groups: one per container, exactly one selected, click on a change.
struct Options : forms::Window {
  Options() : Window("Options") {
    set_client_size(300, 100);
    for (int i = 0; i < 3; ++i) speed[i].on_click = [this, i] { log.push_back("speed " + std::to_string(i)); };
    for (int i = 0; i < 2; ++i) sound[i].on_click = [this, i] { log.push_back("sound " + std::to_string(i)); };
    for (int i = 0; i < 3; ++i) speed[i].Move(10 + 60 * i, 10, 57, 17);
    for (int i = 0; i < 2; ++i) sound[i].Move(60 * i, 0, 57, 17);
  }
  forms::ControlArray<forms::OptionButton> speed{*this, "speed", 3};
  forms::Frame frame{*this, "frame", 10, 50, 200, 17};
  forms::ControlArray<forms::OptionButton> sound{frame, "sound", 2};
  std::vector<std::string> log;
};

TEST(OptionButton, OneSelectedPerContainerAndClickOnEveryChange) {
  test_support::UiHarness h;
  auto& w = h.Make<Options>();
  w.speed[1].set_value(true); // from code, before load: still a change
  w.sound[0].set_value(true);
  h.Start(w);
  h.Call([&] {
    w.speed[1].set_value(true); // no change: no click
    w.speed[2].set_value(true);
  });
  h.Click("speed(0)");
  h.Click("speed(0)"); // already selected
  h.Click("sound(1)");
  EXPECT_EQ(w.log, (std::vector<std::string>{"speed 1", "sound 0", "speed 2", "speed 0", "sound 1"}));
  EXPECT_TRUE(w.speed[0].value());
  EXPECT_FALSE(w.speed[1].value());
  EXPECT_FALSE(w.speed[2].value());
  EXPECT_TRUE(w.sound[1].value()); // the other group is its own
  EXPECT_FALSE(w.sound[0].value());
}

struct Scroll : forms::Window {
  Scroll() : Window("Scroll") {
    bar.set_min(1);
    bar.set_max(10);
    bar.set_value(3);
    bar.on_change = [this] { changes.push_back(bar.value()); };
  }
  forms::VScrollBar bar{*this, "bar", 10, 10, 17, 17};
  std::vector<int> changes;
};

TEST(VScrollBar, ArrowsStepByOneWithinTheLimits) {
  test_support::UiHarness h;
  auto& w = h.Make<Scroll>();
  h.Start(w);
  const int x = 18, up = 12, down = 24;
  h.ClickAt(w, x, up);
  h.ClickAt(w, x, up);
  h.ClickAt(w, x, up); // at 1 already: no change
  EXPECT_EQ(w.bar.value(), 1);
  for (int i = 0; i < 12; ++i) h.ClickAt(w, x, down);
  EXPECT_EQ(w.bar.value(), 10);
  EXPECT_EQ(w.changes, (std::vector<int>{2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  w.bar.set_value(42); // code is held to the limits too
  EXPECT_EQ(w.bar.value(), 10);
  w.bar.set_value(-5);
  EXPECT_EQ(w.bar.value(), 1);
}

struct Entry : forms::Window {
  Entry() : Window("Entry") { set_client_size(300, 60); }
  forms::TextBox text{*this, "text", 10, 10, 145, 25};
  forms::CommandButton ok{*this, "ok", 200, 10, 41, 25};
};

TEST(TextBox, TypingEditingAndComposition) {
  test_support::UiHarness h;
  auto& w = h.Make<Entry>();
  w.text.set_text(u"セラン");
  h.Start(w);
  EXPECT_TRUE(w.text.has_focus()); // first in the tab order
  EXPECT_TRUE(h.backend().text_input_active());
  EXPECT_EQ(h.backend().text_input_window(), w.native_id());

  h.Press(forms::key::Back);
  h.Press(forms::key::Home);
  h.Type(u"ア");
  EXPECT_EQ(w.text.text(), u"アセラ");
  h.Press(forms::key::Delete);
  h.Press(forms::key::End);
  h.Type(u"ン ");
  EXPECT_EQ(w.text.text(), u"アラン ");
  h.Press(forms::key::Home);
  h.Press(forms::key::Right, forms::kShiftMask);
  h.Type(u"イ"); // replaces the selection
  EXPECT_EQ(w.text.text(), u"イラン ");
  h.Press(forms::key::End);

  // The composition shows in place but is not text until committed.
  h.Compose(u"みろ", 2);
  EXPECT_EQ(w.text.composition(), u"みろ");
  EXPECT_EQ(w.text.text(), u"イラン ");
  h.Press(forms::key::Back); // the input method's, not the box's
  EXPECT_EQ(w.text.text(), u"イラン ");
  h.Type(u"ミロウ");
  EXPECT_EQ(w.text.composition(), u"");
  EXPECT_EQ(w.text.text(), u"イラン ミロウ");

  h.Press('A', forms::kCtrlMask);
  EXPECT_EQ(w.text.sel_length(), 7);
  h.Press(forms::key::Back);
  EXPECT_EQ(w.text.text(), u"");
  h.Press(forms::key::Back); // nothing left: harmless
  h.Press(forms::key::Left);

  // No length limit.
  const std::u16string many(500, u'x');
  h.Type(many);
  EXPECT_EQ(w.text.text(), many);
  EXPECT_EQ(w.text.sel_start(), 500);

  w.ok.SetFocus();
  EXPECT_FALSE(h.backend().text_input_active());
}

TEST(TextBox, ShowsItsCompositionInPlace) {
  test_support::UiHarness h;
  auto& w = h.Make<Entry>();
  w.text.set_back_color(gdi::RGB(255, 255, 255));
  w.text.set_fore_color(gdi::RGB(0, 0, 0));
  h.Start(w);
  auto dark_pixels = [&] {
    int n = 0;
    for (int y = 12; y < 33; ++y)
      for (int x = 14; x < 151; ++x)
        if (w.PixelAt(x, y) == gdi::RGB(0, 0, 0)) ++n;
    return n;
  };
  const int caret_only = dark_pixels();
  h.Compose(u"みろ", 2);
  EXPECT_GT(dark_pixels(), caret_only + 20);
  h.Compose(u"", 0); // cancelled
  EXPECT_EQ(dark_pixels(), caret_only);
}

TEST(TextBox, ACompositionStandsInPlaceOfTheSelection) {
  // The box as it shows a composition over a selected proposal, and over no text.
  auto shown = [](std::u16string_view text) {
    test_support::UiHarness h;
    auto& w = h.Make<Entry>();
    w.text.set_text(std::u16string(text));
    h.Start(w);
    w.text.SelectAll();
    h.Compose(u"みろ", 2);
    std::vector<gdi::COLORREF> pixels;
    for (int y = 0; y < w.text.height(); ++y)
      for (int x = 0; x < w.text.width(); ++x) pixels.push_back(w.PixelAt(w.text.left() + x, w.text.top() + y));
    return pixels;
  };
  EXPECT_EQ(shown(u"セラン"), shown(u""));
}

} // namespace

namespace {

// Focus given in the load handler, before the native window exists, still
// starts the input method once the window shows.
struct NameEntry : forms::Window {
  NameEntry() : Window("NameEntry") {
    on_load = [this] { Text1.SetFocus(); };
  }
  forms::PictureBox Picture1{*this, "Picture1", 56, 32, 17, 17}; // first in the tab order
  forms::TextBox Text1{*this, "Text1", 208, 16, 145, 25};
};

TEST(TextBox, FocusGivenAtLoadStartsTheInputMethod) {
  test_support::UiHarness h;
  auto& w = h.Make<NameEntry>();
  h.Start(w);
  EXPECT_TRUE(w.Text1.has_focus());
  EXPECT_EQ(h.backend().text_input_window(), w.native_id());
  h.Type(u"x");
  EXPECT_EQ(w.Text1.text(), u"x");
}

} // namespace
