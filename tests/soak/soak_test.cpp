// The shipped story played through twenty times in one headless process, at
// instant speed in automatic mode, each time a new game from the title menu
// to the ending panel: no platform object may be left alive when the player
// closes, and resident memory stays flat after the first pass.
#include <gtest/gtest.h>
#include <malloc.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/form0.h"
#include "dialogs/form2.h"
#include "platform/forms/forms.h"
#include "platform/gdi/gdi.h"
#include "platform/io/paths.h"
#include "platform/io/settings.h"
#include "player/form1.h"
#include "state/module1.h"
#include "tests/dialogs/front_fixture.h"
#include "tests/support/ui_harness.h"

#if defined(__SANITIZE_ADDRESS__)
#define LN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LN_ASAN 1
#endif
#endif

namespace {

namespace fs = std::filesystem;

constexpr int kPasses = 20;
#ifndef LN_ASAN
constexpr long kRssToleranceKib = 2 * 1024;
// Heap in use may wobble by a few buffers' worth, never grow pass by pass.
constexpr long kHeapToleranceKib = 256;
#endif

long ResidentKib() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// What the headless backend keeps of windows already destroyed (it records
// every window ever made, its last image included): the test harness's
// memory, not the program's, so it is taken off the resident figure.
long ArchivedKib(const backend::HeadlessBackend& b) {
  std::size_t bytes = 0;
  for (const backend::HeadlessBackend::WindowRecord& r : b.windows())
    if (r.destroyed)
      bytes += sizeof r + r.spec.caption.capacity() + r.image.capacity() * sizeof(std::uint32_t) +
               (r.icon32.capacity() + r.icon16.capacity()) * sizeof(std::uint32_t) + r.icon32_alpha.capacity() +
               r.icon16_alpha.capacity();
  return long(bytes / 1024);
}

std::string Show(const gdi::LiveObjects& o) {
  return "dcs " + std::to_string(o.dcs) + ", bitmaps " + std::to_string(o.bitmaps) + ", brushes " +
         std::to_string(o.brushes) + ", icons " + std::to_string(o.icons) + ", fonts " + std::to_string(o.fonts);
}

// The front end's fixture, playing the shipped story from the runnable folder.
class SoakTest : public front_test::FrontFixture {
protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(LN_APP_DIR "/dat/s00")) << "the story is not built into " LN_APP_DIR;
    FrontFixture::SetUp();
    io::SetAppFolder(LN_APP_DIR); // the shipped story, read only
  }

  player::Form1* Player() { return dynamic_cast<player::Form1*>(h.FindWindow("Form1")); }

  // One new game from the title menu to the ending panel; the player closed.
  void PlayThrough(int pass) {
    h.Click("pic_new(0)");
    ASSERT_NE(Player(), nullptr);
    // Before the start timer opens the prologue: instant text, automatic advance.
    Module1::message_speed = 3;
    Module1::message_type = 1;
    int names = 0, dialogs = 0;
    for (;;) {
      ASSERT_TRUE(h.RunUntil(
          [&] { return h.FindWindow("Form3") || settings->is_shown() || (Player() && Player()->pic_end.visible()); },
          30 * 60 * 1000, "a name dialog, the settings dialog or the ending"));
      if (h.FindWindow("Form3")) {
        ++names;
        // Every other pass keeps the proposed name; the others type one of their own.
        if (pass % 2) h.Type(u"ソーク" + std::u16string(std::size_t(pass % 5), u'ア'));
        h.Press(forms::key::Return);
      } else if (settings->is_shown()) {
        ++dialogs;
        h.Click("Command1"); // OK, with the instant, automatic choice preselected
      } else {
        break;
      }
    }
    EXPECT_EQ(names, 2) << "pass " << pass;
    EXPECT_EQ(dialogs, 1) << "pass " << pass;
    EXPECT_EQ(Module1::chapter_no, Module1::kEpilogue);
    h.Close(*Player());
    EXPECT_EQ(Player(), nullptr);
    sound.Clear();
  }
};

TEST_F(SoakTest, TwentyPlaysLeaveNothingBehindAndMemoryFlat) {
  app::Form0& menu = h.Make<app::Form0>();
  h.Start(menu);
  const gdi::LiveObjects at_title = gdi::CountLiveObjects();
  gdi::LiveObjects after_first;
  std::vector<long> rss, heap; // KiB, the backend's archive of closed windows taken off
  for (int pass = 1; pass <= kPasses; ++pass) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    PlayThrough(pass);
    if (HasFatalFailure()) return;
    const gdi::LiveObjects now = gdi::CountLiveObjects();
    if (pass == 1) {
      // Default fonts and the menu's images are made at their first use, so
      // the first pass may add some once; from then on nothing grows.
      EXPECT_TRUE(now.dcs >= at_title.dcs && now.bitmaps >= at_title.bitmaps && now.fonts >= at_title.fonts &&
                  now.brushes == at_title.brushes && now.icons == at_title.icons)
          << "live objects at the title menu: " << Show(at_title) << "; after pass 1: " << Show(now);
      after_first = now;
    } else {
      EXPECT_EQ(now, after_first) << "live objects after pass 1: " << Show(after_first) << "; after pass " << pass
                                  << ": " << Show(now);
    }
    // Free pages the allocator keeps cached go back first: what stays is
    // what is in use, and what fragmentation holds.
    malloc_trim(0);
    const long archived = ArchivedKib(h.backend());
    rss.push_back(ResidentKib() - archived);
    heap.push_back(long(mallinfo2().uordblks / 1024) - archived);
  }
  EXPECT_EQ(io::GetSetting(Module1::kAppName, Module1::kSection, Module1::kKeyChapterNo, u"?"), u"5");
  EXPECT_TRUE(menu.pic_load[0].visible());
  EXPECT_TRUE(menu.pic_aboutnn[0].visible());

  std::string figures, heap_figures;
  for (long kib : rss) figures += std::to_string(kib) + " ";
  for (long kib : heap) heap_figures += std::to_string(kib) + " ";
  std::printf("resident KiB after each pass: %s\n", figures.c_str());
#ifndef LN_ASAN
  std::printf("heap in use KiB after each pass: %s\n", heap_figures.c_str());
  // (Under AddressSanitizer freed memory waits in quarantine; its leak
  // checker stands in for this.) A leak raises the floor: the median of the
  // later passes and the least of the last five. A page or two that comes
  // and goes (one pass in ten shows +2 MiB, gone the next) is no growth.
  std::vector<long> later(rss.begin() + 1, rss.end());
  std::sort(later.begin(), later.end());
  EXPECT_LE(later[later.size() / 2] - rss[0], kRssToleranceKib) << "resident after each pass: " << figures;
  EXPECT_LE(*std::min_element(rss.end() - 5, rss.end()) - rss[0], kRssToleranceKib)
      << "resident after each pass: " << figures;
  EXPECT_LE(heap.back() - heap[0], kHeapToleranceKib) << "heap in use after each pass: " << heap_figures;
#endif
}

} // namespace
