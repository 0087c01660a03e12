// A message box fits the work area of the window it stands over, whatever
// its text: a path far wider than the screen keeps both ends with "…"
// between them, once, and a text taller than the screen is cut short.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ui_harness.h"

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
  // The box opened over a window on an 800 x 600 screen, its frame counted.
  forms::MessageBoxWindow& Open(const std::u16string& text) {
    h.backend().SetScreenSize(800, 600);
    forms::Window& owner = h.Make<forms::Window>("Owner");
    owner.set_client_size(300, 300);
    h.Start(owner);
    h.Call([text] { forms::MsgBox(text, u"title"); });
    forms::MessageBoxWindow* box = h.MsgBox();
    EXPECT_NE(box, nullptr);
    return *box;
  }
  void ExpectOnScreen(forms::MessageBoxWindow& box) {
    int x = 0, y = 0, left = 0, top = 0, right = 0, bottom = 0;
    h.backend().GetWindowPosition(box.native_id(), &x, &y);
    h.backend().GetFrameSize(box.native_id(), &left, &top, &right, &bottom);
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + left + box.client_width() + right, 800);
    EXPECT_LE(y + top + box.client_height() + bottom, 600);
    const forms::Rect ok = box.ok_button().ClientRectInWindow();
    EXPECT_LE(ok.y + ok.height, box.client_height()) << "OK within the box";
  }

  test_support::UiHarness h;
};

TEST_F(MessageBoxTest, ALongPathKeepsBothEndsOnce) {
  std::u16string path = u"/tmp/head";
  for (int i = 0; i < 5000 / 50; ++i) path += u"/" + std::u16string(49, char16_t(u'a' + i % 26));
  path += u"/lm_nocturne/settings.ini";
  const std::u16string text = u"保存できませんでした。\r\n" + path + u"\r\nゲームはこのまま続けられます。";
  forms::MessageBoxWindow& box = Open(text);
  ExpectOnScreen(box);
  const std::u16string shown = h.Get<forms::Label>("Text")->caption();
  EXPECT_NE(shown.find(u"保存できませんでした。\r\n/tmp/head/aaa"), std::u16string::npos);
  EXPECT_NE(shown.find(u"…"), std::u16string::npos);
  EXPECT_NE(shown.find(u"/settings.ini\r\nゲームはこのまま続けられます。"), std::u16string::npos);
  EXPECT_EQ(shown.find(u"/tmp/head"), shown.rfind(u"/tmp/head")) << "the path once";
  EXPECT_LT(shown.size(), 300u);
  EXPECT_EQ(box.text(), text) << "the box keeps the whole text";
  h.AnswerMsgBox();
}

// Characters beyond the first 65,536 take two code units: a cut between
// the two would show a broken character beside the "…". Both parities of
// the cut at each end: one or two units before the pairs, six or seven after.
TEST_F(MessageBoxTest, AShortenedPathNeverSplitsACharacter) {
  const auto lone_half = [](const std::u16string& s) {
    const auto high = [&](std::size_t i) { return i < s.size() && s[i] >= 0xD800 && s[i] <= 0xDBFF; };
    const auto low = [&](std::size_t i) { return i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF; };
    for (std::size_t i = 0; i < s.size(); ++i)
      if ((high(i) && !low(i + 1)) || (low(i) && (i == 0 || !high(i - 1)))) return true;
    return false;
  };
  bool opened = false;
  for (const std::u16string head : {u"/", u"/a"})
    for (const std::u16string tail : {u"/x.ini", u"/x.inia"}) {
      std::u16string path = head;
      for (int i = 0; i < 400; ++i) path += u"\U0001F319";
      path += tail;
      if (!opened) Open(path);
      else h.Call([path] { forms::MsgBox(path, u"title"); });
      opened = true;
      const std::u16string shown = h.Get<forms::Label>("Text")->caption();
      EXPECT_NE(shown.find(u"…"), std::u16string::npos) << "shortened";
      EXPECT_FALSE(lone_half(shown)) << "head " << head.size() << ", tail " << tail.size();
      h.AnswerMsgBox();
    }
}

TEST_F(MessageBoxTest, ATextTallerThanTheScreenIsCutShort) {
  std::u16string text;
  for (int i = 0; i < 200; ++i) text += u"行" + std::u16string(1, char16_t(u'0' + i % 10)) + u"\r\n";
  forms::MessageBoxWindow& box = Open(text);
  ExpectOnScreen(box);
  const std::u16string shown = h.Get<forms::Label>("Text")->caption();
  EXPECT_EQ(shown.substr(0, 6), u"行0\r\n行1");
  EXPECT_EQ(shown.back(), u'…');
}

} // namespace
