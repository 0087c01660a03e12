// The playback driver: opening a chapter, reading it line by line until a
// line asks to stop, and what the end of a chapter records.
#include <string>

#include "platform/diag/diagnostics.h"
#include "platform/io/paths.h"
#include "platform/io/text_file.h"
#include "platform/io/utf.h"
#include "player/form1.h"
#include "player/services.h"
#include "script/syntax.h"
#include "state/module1.h"

namespace player {

void Form1::OpenChapter(std::int16_t chapter) {
  const std::string name = "\\dat\\" + script::ChapterFileName(chapter);
  const std::optional<std::string> path = io::ResolveAppPath(name);
  std::string why = "its name leaves the application folder";
  if (!path || !io::FileOpen(kChapterChannel, *path, &why)) {
    const std::string shown = path ? *path : io::AppFolder() + name;
    diag::Report(shown, "the chapter file cannot be opened; the player closes", why);
    forms::MsgBox(u"シナリオファイルを開けません。\r\n" + io::Utf8ToUtf16(shown), kPlayerCaption);
    if (jump_in_pending_) jump_in_failed_ = true;
    Unload();
    return;
  }
  chapter_path_ = *path;
  jump_in_pending_ = false;
  if (jump_in_line_ > 0) {
    JumpIn(); // once: the next chapter plays from its start
    return;
  }
  AdvanceScript();
}

void Form1::AdvanceScript() {
  if (!is_loaded()) return;
  tm_Auto.set_enabled(false);
  ClearMessageWindow();
  set_key_preview(false);
  if (!Pump()) return;
  ReadOn();
}

void Form1::ReadOn() {
  while (true) {
    // The unload closes the channel: a run that outlived its window stops here.
    if (!is_loaded()) return;
    if (io::FileEof(kChapterChannel)) {
      io::FileClose(kChapterChannel);
      break;
    }
    const std::u16string line = io::LineInput(kChapterChannel);
    where_ = chapter_path_ + ":" + std::to_string(io::Channels().LastLine(kChapterChannel).number);
    const std::int16_t stop = ExecuteLine(line);
    ++counts_.lines;
    where_.clear();
    if (stop != 0) return;
  }
  ChapterEnded();
}

void Form1::ChapterEnded() {
  using namespace Module1;
  if (chapter_no == kEpilogue) {
    WriteChapterNo(chapter_no);
    pic_end.set_visible(true);
    return;
  }
  const std::int16_t reached = ReadChapterNo();
  if (replay_mode == 1 && chapter_no < reached) {
    Unload();
    return;
  }
  if (chapter_no == kPrologue) ShowSettingsDialog(*this);
  // Progress is kept even when the reader closed the window from inside the
  // dialog: the prologue was finished.
  chapter_no = std::int16_t(chapter_no + 1);
  WriteChapterNo(chapter_no);
  SaveSettings();
  if (is_loaded()) tm_Next.set_enabled(true);
}

void Form1::tm_Start_Timer() {
  tm_Start.set_enabled(false);
  OpenChapter(Module1::chapter_no);
}

void Form1::tm_Next_Timer() {
  tm_Next.set_enabled(false);
  OpenChapter(Module1::chapter_no);
}

void Form1::tm_Wait_Timer() {
  tm_Wait.set_enabled(false);
  AdvanceScript();
}

void Form1::tm_Auto_Timer() {
  tm_Auto.set_enabled(false);
  AdvanceScript();
}

} // namespace player
