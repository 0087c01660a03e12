// Form1: the player window. It plays the chapter scripts: the driver
// (driver.cpp) reads lines on kChapterChannel and hands each to the
// interpreter (interpreter.cpp), which calls the stage (stage.cpp), the
// message window (message_window.cpp), the dialogs and the sound service.
//
// The opener sets Module1's chapter_no and replay_mode, then shows it
// modally; it returns when the window has been closed:
//
//   player::Form1 player;
//   player.ShowModal(this);
//
// Reading is never re-entered: AdvanceScript disarms every trigger before
// it reads, and the wait and next-chapter timers are armed only as reading
// stops. Every pump and pause of a running line is followed by a look at
// is_loaded(): a window closed meanwhile ends the run at once, without
// reading the closed file or touching the window again.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/forms/forms.h"
#include "saves/save_data.h"
#include "script/commands.h"

namespace player {

class Comforts;

inline constexpr std::u16string_view kPlayerCaption = u"ルミナ ノクターン";
inline constexpr int kStageWidth = script::kStagePicture.width;
inline constexpr int kStageHeight = script::kStagePicture.height;
inline constexpr int kStripWidth = script::kSpritePicture.width;
inline constexpr int kSpriteHolders = 23;
// The text-file channel of the open chapter; the player keeps at most one
// file open.
inline constexpr int kChapterChannel = 1;

class Form1 : public forms::Window {
public:
  Form1();
  ~Form1() override;

  // ---- driver and interpreter ----
  void OpenChapter(std::int16_t chapter);
  // 1: stop reading, 0: go on.
  std::int16_t ExecuteLine(std::u16string_view line);
  void AdvanceScript();
  // The next chapter opened runs its lines before `line` at once, without
  // sound or dialogs, and plays on from `line` (jump_in.cpp).
  void JumpInAt(int line) { jump_in_line_ = line; }
  const std::string& chapter_path() const { return chapter_path_; }
  // Closes the player to open it again at `save` (save_point.cpp).
  void RequestLoad(saves::SaveData save);
  bool load_requested() const { return load_request_.has_value(); }
  std::optional<saves::SaveData> TakeLoadRequest();
  // A jump into a chapter (jump_in.cpp): when the jumped chapter cannot be
  // opened, or ends before the line, the player says so and closes, and the
  // jump counts as failed.
  void MarkJumpIn() { jump_in_pending_ = true; }
  bool jump_in_failed() const { return jump_in_failed_; }

  // ---- stage ----
  void ShowBackground(std::int16_t n);
  void ShowEventPicture(std::int16_t n);
  void PlaceCharacter(int slot, std::int16_t n); // slot 5, 6 or 7
  void BlankStage();
  void PreloadSprites(std::u16string_view list);
  void ShowChapterTitle();
  void HideChapterTitle();
  std::int16_t overlay_mode() const { return overlay_mode_; }

  // What this window has played so far: script lines executed, and pictures
  // put on the stage (backgrounds, event pictures, sprites).
  struct PlayCounts {
    long lines = 0;
    long pictures = 0;
  };
  const PlayCounts& counts() const { return counts_; }

  // ---- message window ----
  void ShowMessage(std::u16string_view argument);
  void ClearMessageWindow();
  // One step of the typewriter: c in code page 932 at (x, top) of msg1,
  // clipped to the text area, shown at once.
  void TypeCharacter(char16_t c, int x, int top);

  // ---- controls, bottom first ----
  forms::PictureBox main{*this, "main", 0, 0, 604, 400};
  forms::Label lbl_Chapter{main, "lbl_Chapter", 192, 168, 209, 33};
  forms::Image huki{main, "huki", 0, 364, 32, 32};
  forms::Label Label2{*this, "Label2", 0, 400, 604, 121};
  forms::Label msg0{*this, "msg0", 8, 408, 169, 25};
  forms::PictureBox msg1{*this, "msg1", 8, 432, 569, 81};
  forms::Label lbl_Next{*this, "lbl_Next", 580, 500, 17, 16};
  forms::PictureBox pic_end{*this, "pic_end", 216, 432, 185, 57};
  forms::Label Label3{pic_end, "Label3", 72, 0, 35, 21};
  forms::Label Label1{pic_end, "Label1", 0, 32, 181, 16};
  forms::CommandButton Command1{*this, "Command1"};
  // Off-screen layers, right of the 605-pixel client area.
  forms::PictureBox back{*this, "back", 608, 0, kStageWidth, kStageHeight};
  forms::PictureBox view{*this, "view", 608, 0, kStageWidth, kStageHeight};
  forms::PictureBox work{*this, "work", 608, 0, kStageWidth, kStageHeight};
  forms::ControlArray<forms::PictureBox> chara{*this, "chara", kSpriteHolders};

  forms::Timer tm_Start{*this, "tm_Start", 100, forms::TimerStart::Disabled};
  forms::Timer tm_Next{*this, "tm_Next", 1000, forms::TimerStart::Disabled};
  forms::Timer tm_Wait{*this, "tm_Wait", 0, forms::TimerStart::Disabled};
  forms::Timer tm_Auto{*this, "tm_Auto", 0, forms::TimerStart::Disabled};

  // History, skip, the hidden band and the other comforts (comforts.h);
  // their controls lie above all of the above.
  Comforts& comforts() { return *comforts_; }

private:
  // ---- event handlers ----
  void Form_Load();
  void Form_Unload();
  void Form_KeyDown(int& key, int shift);
  void lbl_Next_Click();
  // Space, Enter or ▼: what was being said of the message left is cut short.
  void ReaderAdvances();
  void main_Click();
  void tm_Start_Timer();
  void tm_Next_Timer();
  void tm_Wait_Timer();
  void tm_Auto_Timer();

  void SetUpLook();
  void ResetToLoadState();
  // The box a typed character may draw in, from its cell's top left: a
  // cell of msg1's face and two pixels more each way (0 until first asked).
  int typed_reach_width_ = 0, typed_reach_height_ = 0;
  void FitEndingPanel();
  void ChapterEnded();
  // Reads and executes lines until one stops reading or the chapter ends.
  void ReadOn();
  void JumpIn();
  void FastForward(std::u16string_view line);

  // Lets waiting events run once; false when the window was closed meanwhile.
  bool Pump();
  // Sleep, then false when the window is gone (checked only; Sleep runs no event).
  bool Pause(int ms);

  // Picture loading below the app folder; a picture that cannot be loaded is
  // reported in one line naming the script line and the reason.
  media::Picture LoadDataPicture(const std::string& relative, media::PictureRole role);
  // One line on standard error, prefixed with the script line being run.
  void Report(const std::string& what, const std::string& why = {}) const;
  enum class MessageProblem { TooShort, NoPosition };
  void ReportMessageProblem(std::u16string_view line, MessageProblem problem) const;
  // One command of a line, read through the command table (interpreter.cpp);
  // false when the line was skipped.
  bool CarryOut(const script::Command& command, std::u16string_view line);
  std::optional<std::int16_t> NumberArgument(const script::Command& command, const script::LineArgument& arg);
  bool Wait(int seconds, std::u16string_view text);
  bool PlayScriptSound(const script::Command& command, const script::LineArgument& arg);
  bool Message(bool waiting, const script::LineArgument& arg);
  void ShowSpriteOnDemand(int k, int n);
  void LoadListedSpriteOnDemand(int k, int n);

  std::int16_t overlay_mode_ = 0;
  // The sprite the spare holder was loaded with on demand (-1: none).
  int spare_sprite_ = -1;
  // main holds exactly back's pixels: cleared by every other write to main.
  bool main_shows_back_ = false;
  // work's rows equal all of main's (main has four rows fewer, which a copy
  // leaves alone), so copying main into work would change no pixel. Cleared
  // by every other write to either.
  bool work_holds_main_ = false;
  // The sprite holders this window has loaded; a fresh window starts with none
  // while the sprite list outlives it.
  std::bitset<kSpriteHolders> holders_loaded_;
  // "path:line" of the line being executed, empty outside a run.
  std::string where_;
  PlayCounts counts_;
  std::string chapter_path_;
  int jump_in_line_ = 0;
  std::optional<saves::SaveData> load_request_;
  bool jump_in_pending_ = false;
  bool jump_in_failed_ = false;
  std::unique_ptr<Comforts> comforts_;
};

// A timer interval of `seconds` x 1000 ms in 16 bits: seconds are held to
// 1..32, so the product always fits and never makes a dead (0 ms) timer.
int SecondsInterval(int seconds);

} // namespace player
