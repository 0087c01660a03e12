/*
 * Joins the menu, the save and load pages and the options page to the player form. Input goes to
 * whichever view is open; with none open, a few keys act directly and the rest are left to the
 * caller. Choices come back through the callbacks set in the constructor. Loaded must run when a
 * player opens, since it copies the preferences into the members that typing and skipping consult,
 * and the waiting messages then feed the read marks that can stop a skip.
 */
#include "player/game_menu_host.h"

#include "platform/io/settings.h"
#include "platform/io/text_file.h"
#include "platform/io/utf.h"
#include "player/comforts.h"
#include "player/form1.h"
#include "player/save_point.h"
#include "player/volume_keys.h"
#include "state/module1.h"
#include "state/preferences.h"
#include "state/save_notice.h"

namespace player {
namespace {

std::u16string OnOff(bool on) { return on ? u"オン" : u"オフ"; }

} // namespace

GameMenuHost::GameMenuHost(Form1& form, Comforts& comforts)
    : menu(form), pages(form, form.client_width(), form.client_height()), options(form), form_(form),
      comforts_(comforts) {
  menu.on_item = [this](GameMenu::Item item) { Take(item); };
  menu.on_say = [this](const std::u16string& s) { Say(s); };
  pages.on_say = [this](const std::u16string& s) { Say(s); };
  options.on_say = [this](const std::u16string& s) { Say(s); };
  pages.on_close = [this] { menu.Open(); };
  options.on_close = [this] { menu.Open(); };
  pages.on_save = [this](int slot) { return SaveToSlot(form_, slot); };
  pages.on_load = [this](const saves::SlotInfo& info) { LoadSave(info, u"ロードしました"); };
  options.value_of = [this](OptionsPage::Row row) { return ValueOf(row); };
  options.on_change = [this](OptionsPage::Row row, int direction) { Change(row, direction); };
}

// Resets what belongs to one opening of the player. Emptying reads_chapter_ makes the next waiting
// message set the chapter again even if the path is the same, and notice_on_load is cleared after
// it is told so that it shows once.
void GameMenuHost::Loaded() {
  menu.Close();
  pages.Close();
  options.Close();
  const Module1::Preferences p = Module1::ReadPreferences();
  whole_message_ = p.whole_message_on_key;
  skip_read_only_ = p.skip_read_only;
  typing_ = whole_message_asked_ = false;
  reads_chapter_.clear();
  if (!notice_on_load.empty()) Tell(notice_on_load);
  notice_on_load.clear();
}

void GameMenuHost::Flush() {
  // While setting writes are held, as in a jump to a line, the marks are not flushed and no save
  // result is told.
  if (!io::SettingWritesHeld()) Module1::TellSaveResult(reads_.Flush());
}

void GameMenuHost::Say(const std::u16string& text) {
  if (!comforts_.voicing.on()) return;
  media::SpeechService& speech = forms::Application::Current().backend().Speech();
  // Cancelling first lets the newest text replace speech still under way, so quick moves through
  // the rows don't queue up.
  speech.Cancel();
  speech.Speak(io::Utf16ToUtf8(text));
}

void GameMenuHost::Tell(const std::u16string& text) {
  // The menu's view covers the whole client area, so the label is raised before it shows.
  comforts_.notice.label.BringToFront();
  comforts_.notice.Show(text);
  Say(text);
}

bool GameMenuHost::Key(int key) {
  namespace k = forms::key;
  if (options.is_open()) return options.Key(key);
  if (pages.is_open()) return pages.Key(key);
  if (menu.is_open()) return menu.Key(key);
  switch (key) {
  case k::Escape: menu.Open(); return true;
  case k::F5: QuickSave(); return true;
  case k::F9: QuickLoad(); return true;
  default: break;
  }
  // Control and Shift don't count as asking for the whole message. The key is still returned as
  // not taken, so the caller can go on to use it.
  if (typing_ && whole_message_ && key != k::Control && key != k::Shift) ReaderPressed();
  return false;
}

bool GameMenuHost::RightButton() {
  if (options.is_open()) {
    options.Close();
    menu.Open();
  } else if (pages.is_open()) {
    pages.RightClick();
  } else if (menu.is_open()) {
    // Goes through the same path as the menu's own back item, so both close it alike.
    Take(GameMenu::Item::kBack);
  } else {
    menu.Open();
  }
  return true;
}

void GameMenuHost::ReaderPressed() {
  if (typing_ && whole_message_) whole_message_asked_ = true;
}

void GameMenuHost::TypingBegins() {
  typing_ = true;
  // A press made during the previous message must not complete this one.
  whole_message_asked_ = false;
}

void GameMenuHost::WaitingMessageShown() {
  const std::string& path = form_.chapter_path();
  // The chapter is identified only when its path changes, not at each message. If no identity can
  // be had, the marks are set with an empty hash.
  if (path != reads_chapter_) {
    reads_chapter_ = path;
    const std::optional<saves::ChapterIdentity> id = saves::IdentityOf(path);
    reads_.SetChapter(Module1::chapter_no, id ? id->sha256 : std::string());
  }
  const int line = io::Channels().LastLine(kChapterChannel).number;
  // Seen has to be asked before Mark, or every line would count as read and the skip would never
  // stop. The unread message is itself marked here, so a later pass skips over it.
  const bool seen = reads_.Seen(line);
  reads_.Mark(line);
  if (skip_read_only_ && !seen && comforts_.skip.active()) {
    comforts_.skip.Stop();
    Tell(u"未読のメッセージでスキップを止めました");
  }
}

void GameMenuHost::Take(GameMenu::Item item) {
  using Item = GameMenu::Item;
  switch (item) {
  case Item::kSave:
    // Tested before the menu closes, so a refusal leaves the reader in the menu with the notice.
    if (SaveLine(form_) <= 0) {
      Tell(u"ここではセーブできません");
      return;
    }
    menu.Close();
    pages.Open(SavePage::Mode::kSave);
    return;
  case Item::kLoad:
    menu.Close();
    pages.Open(SavePage::Mode::kLoad);
    return;
  case Item::kOptions:
    menu.Close();
    options.Open();
    return;
  case Item::kHistory:
    menu.Close();
    if (comforts_.history.Open()) comforts_.skip.Stop();
    else Tell(u"まだ履歴がありません");
    return;
  case Item::kKeys:
    menu.Close();
    comforts_.keys.Open();
    return;
  case Item::kSkip:
    menu.Close();
    // ToggleByTab would turn a running skip off, so this item only ever starts one.
    if (!comforts_.skip.active()) comforts_.skip.ToggleByTab();
    return;
  case Item::kTitle:
    menu.Close();
    form_.Unload(); // as the close box: the place is saved on the way
    return;
  case Item::kQuit:
    menu.Close();
    forms::End(); // the place is saved before the windows go
    return;
  case Item::kBack: menu.Close(); return;
  }
}

void GameMenuHost::QuickSave() {
  if (SaveLine(form_) <= 0) return Tell(u"ここではセーブできません");
  Tell(SaveToSlot(form_, saves::kQuickSlot) ? u"クイックセーブしました" : u"セーブできませんでした");
}

void GameMenuHost::QuickLoad() {
  // An empty slot and an unusable one get different notices, the second with the slot's reason;
  // neither reaches LoadSave.
  const saves::SlotInfo info = saves::ReadSlot(saves::kQuickSlot, Module1::ReadChapterNo());
  if (info.state == saves::SlotInfo::State::kEmpty) return Tell(u"クイックセーブがありません");
  if (!info.usable()) return Tell(u"クイックセーブは使えません：" + info.reason);
  LoadSave(info, u"クイックロードしました");
}

void GameMenuHost::LoadSave(const saves::SlotInfo& info, const std::u16string& told) {
  // Set before the load is requested, because Loaded reads it when the player opens again.
  notice_on_load = told;
  pages.Close();
  menu.Close();
  form_.RequestLoad(info.data);
}

std::u16string GameMenuHost::ValueOf(OptionsPage::Row row) {
  // Only the volume is shown from the stored preferences, 70 giving "70％"; the switches show the
  // state now in force.
  const Module1::Preferences p = Module1::ReadPreferences();
  switch (row) {
  case OptionsPage::Row::kVolume: return io::Utf8ToUtf16(std::to_string(p.volume)) + u"％";
  case OptionsPage::Row::kSelfVoicing: return OnOff(comforts_.voicing.on());
  case OptionsPage::Row::kFullscreen: return OnOff(form_.fullscreen());
  case OptionsPage::Row::kWholeMessage: return OnOff(whole_message_);
  case OptionsPage::Row::kSkipReadOnly: return OnOff(skip_read_only_);
  case OptionsPage::Row::kBack: break;
  }
  return {};
}

// Only the volume uses direction. The other rows have two states, so either direction flips them.
void GameMenuHost::Change(OptionsPage::Row row, int direction) {
  switch (row) {
  case OptionsPage::Row::kVolume: StepVolume(direction); break;
  case OptionsPage::Row::kSelfVoicing: comforts_.voicing.Toggle(); break;
  case OptionsPage::Row::kFullscreen: {
    const bool on = !form_.fullscreen();
    form_.set_fullscreen(on);
    Module1::WriteFullscreen(on);
    break;
  }
  case OptionsPage::Row::kWholeMessage:
    whole_message_ = !whole_message_;
    Module1::WriteWholeMessageOnKey(whole_message_);
    break;
  case OptionsPage::Row::kSkipReadOnly:
    skip_read_only_ = !skip_read_only_;
    Module1::WriteSkipReadOnly(skip_read_only_);
    break;
  case OptionsPage::Row::kBack: break;
  }
}

} // namespace player
