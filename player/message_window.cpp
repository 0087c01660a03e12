// The message window: speaker label, balloon marker and the typewriter
// effect on msg1, one 16-pixel cell per character and 18-pixel rows.
#include <algorithm>
#include <string>

#include "platform/codepage/cp932.h"
#include "player/comforts.h"
#include "player/form1.h"
#include "script/syntax.h"
#include "state/module1.h"

namespace player {
namespace {

constexpr int kCell = 16;
constexpr int kRow = 18;
constexpr int kClipRight = 561;
constexpr int kClipBottom = 81;
constexpr int kInstant = 3;

} // namespace

void Form1::ShowMessage(std::u16string_view argument) {
  script::Message message = script::SplitMessage(argument);
  script::ReplacePlaceholders(message, Module1::chara_nm, Module1::chara_nm2);

  if (message.position) {
    huki.set_left((*message.position - 1) * kStripWidth + 10);
    huki.set_visible(true);
  } else {
    ReportMessageProblem(argument, MessageProblem::NoPosition);
  }
  msg0.set_caption(message.speaker.text);
  {
    std::vector<std::u16string> lines;
    for (const script::MessageField& line : message.lines) lines.push_back(line.text);
    comforts_->MessageShown(message.speaker.text, lines);
  }
  if (!Pump()) return;

  GameMenuHost& host = comforts_->game_menu;
  struct Typing {
    GameMenuHost& host;
    ~Typing() { host.TypingEnds(); }
  } typing{host};
  host.TypingBegins();
  const auto instant = [&] { return comforts_->skip.active() || host.whole_message_asked(); };
  int top = 0;
  for (const script::MessageField& line : message.lines) {
    int x = 0;
    for (char16_t c : line.text) {
      TypeCharacter(c, x, top);
      x += kCell;
      // Read afresh for every character: the settings dialog may change it
      // in the middle of a message.
      const std::int16_t speed = instant() ? std::int16_t(kInstant) : Module1::message_speed;
      if (speed < kInstant) {
        if (!Pause((speed + 1) * 50) || !Pump()) return;
      }
    }
    if ((instant() || Module1::message_speed >= kInstant) && !Pump()) return;
    top += kRow;
  }
}

void Form1::TypeCharacter(char16_t c, int x, int top) {
  gdi::RECT rect{x, top, kClipRight, kClipBottom};
  const std::string bytes = codepage::Encode932Unit(c);
  const gdi::HDC dc = msg1.hDC();
  gdi::DrawText(dc, bytes.c_str(), -1, &rect, 0);
  // Only the cell changed (the surface was brought up to date by the pump
  // before the text, which is clipped at the cell's left and top): its
  // face's widest character and line, and two pixels to the right and below
  // for any overhang. A small box is what a screen enlarged 2x or 3x must
  // redraw for each character.
  if (typed_reach_width_ == 0) {
    gdi::TEXTMETRIC tm{};
    gdi::GetTextMetrics(dc, &tm);
    typed_reach_width_ = std::max<int>(kCell, tm.tmMaxCharWidth) + 2;
    typed_reach_height_ = std::max<int>(kRow, tm.tmHeight) + 2;
  }
  const forms::Rect area = msg1.ClientRectInWindow();
  RefreshNow(forms::Intersect({area.x + x, area.y + top, typed_reach_width_, typed_reach_height_}, area));
}

void Form1::ClearMessageWindow() {
  msg0.set_caption(u"");
  msg1.Cls();
  lbl_Next.set_visible(false);
  huki.set_visible(false);
}

} // namespace player
