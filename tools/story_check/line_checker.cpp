/*
 * Turns one decoded chapter line into diagnostics and running totals. Line looks up the command
 * and splits off its argument, then hands it to the check for that action: a sound lookup, a
 * number command, a preload list or a message. Findings reach the shared report through Add,
 * stamped with the file name and the current line number. Two pieces of state outlive a line, the
 * preload list in force and the rows left by passing messages, so one checker must see a chapter's
 * lines in order and start each chapter fresh.
 */
#include "tools/story_check/line_checker.h"

#include <algorithm>

#include "platform/io/utf.h"

namespace story_check {
namespace {

using enum script::Action;

// Only the lengths of these names matter here: three characters each, so a name mark in a message
// row counts as three cells.
constexpr char16_t kDefaultFirst[] = u"セラン";
constexpr char16_t kDefaultSecond[] = u"ミロウ";
// Script offsets count from 0 and diagnostic columns from 1, hence the added one.
constexpr int kArgumentColumn = static_cast<int>(script::kArgumentStart) + 1;
// The name label shows about eight full-width characters in its bold face.
constexpr long kSpeakerCells = 16;
constexpr char16_t kOpeningQuote = u'「';

std::string Utf8(std::u16string_view text) { return io::Utf16ToUtf8(text); }

std::string Range(const script::NumberLimits& limits) {
  return std::to_string(limits.lowest) + " to " + std::to_string(limits.highest);
}

// Cells a field takes once the default names are put in, and the column (in
// the line) of the first cell beyond `limit`. The name label counts a
// full-width character as two cells, the message rows every one as one.
struct Width {
  // Keeps growing past the limit, so a message can state the field's full width as well as where
  // clipping starts.
  long cells = 0;
  std::optional<int> first_clipped;
};
enum class Cells { FullWidthTwo, EachOne };
Width Measure(std::u16string_view field, int column, long limit, Cells cells) {
  Width width;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char16_t c = field[i];
    // Half-width katakana, U+FF61 to U+FF9F, lie above 0x2E80 but take one cell, so they are
    // excluded from the double width.
    const long unit = cells == Cells::FullWidthTwo && c >= 0x2E80 && !(c >= 0xFF61 && c <= 0xFF9F) ? 2 : 1;
    width.cells += c == script::kFirstHeroMark    ? unit * long(std::u16string_view(kDefaultFirst).size())
                   : c == script::kSecondHeroMark ? unit * long(std::u16string_view(kDefaultSecond).size())
                                                  : unit;
    // Set once, at the character that crosses the limit. With a limit of 35 and 36 plain
    // characters from column 10, the last one has index 35 and gives column 45. A name mark that
    // crosses it is reported at the mark itself, since the expanded name has no column in the
    // source.
    if (width.cells > limit && !width.first_clipped) width.first_clipped = column + static_cast<int>(i);
  }
  return width;
}

} // namespace

// The file lookup and the report are held by reference and must outlive the checker.
LineChecker::LineChecker(DataFiles& files, std::string file, Report& report)
    : files_(files), file_(std::move(file)), report_(report) {}

void LineChecker::Add(Severity severity, int column, std::string message) {
  report_.diagnostics.push_back(Diagnostic{file_, line_, column, severity, std::move(message)});
}

// Findings carry no column, so they are placed at the start of the argument; Preload places its
// own, at the entry concerned.
void LineChecker::AddAll(const Findings& findings) {
  for (const Finding& f : findings) Add(f.severity, kArgumentColumn, f.message);
}

void LineChecker::Line(int number, std::u16string_view text) {
  // Set before any check, because Add stamps this number on each diagnostic and Preload and Rows
  // remember it for later messages.
  line_ = number;
  const script::Command* command = script::FindCommand(text);
  if (!command) {
    if (!text.empty()) Warning(1, "the line has no command code and is skipped");
    return;
  }
  const script::LineArgument argument = script::ArgumentFor(*command, text);
  if (argument.missing) {
    // Points one past the end of the line, where the argument should begin: a line of one
    // character reports column 2.
    Error(static_cast<int>(text.size()) + 1, "command " + Utf8(std::u16string(1, command->code)) + " has no argument");
    return;
  }
  switch (command->action) {
  case kBlankStage: rows_.clear(); return; // the stage and the text surface are blanked
  case kSoundSync:
  case kSoundAsync: AddAll(files_.Sound(Utf8(argument.text))); return;
  case kWaitingMessage:
  case kPassingMessage: Message(argument.text, command->action == kPassingMessage); return;
  case kPreload: Preload(argument.text); return;
  default: break;
  }
  // Number commands without a check of their own still have their number parsed, so a malformed
  // one is reported.
  if (command->argument == script::ArgumentKind::kNumber) NumberCommand(*command, argument.text);
}

// The argument as a 16-bit number, or a report at column and nullopt.
std::optional<int> LineChecker::Number(std::u16string_view text, int column) {
  const script::Number n = script::ParseNumber(text);
  switch (n.error) {
  case script::NumberError::kNone: return n.value;
  case script::NumberError::kEmpty: Error(column, "the number is empty"); break;
  case script::NumberError::kNotANumber: Error(column, "\"" + Utf8(text) + "\" is not a number"); break;
  case script::NumberError::kOutOfRange:
    Error(column, "\"" + Utf8(text) + "\" does not fit 16 bits (-32768 to 32767)");
    break;
  }
  return std::nullopt;
}

void LineChecker::NumberCommand(const script::Command& command, std::u16string_view text) {
  const std::optional<int> n = Number(text, kArgumentColumn);
  if (!n) return;
  switch (command.action) {
  case kWait: Wait(*n); return;
  case kBackground:
    // -1 and 0 are accepted without looking for a picture file.
    if (*n != -1 && *n != 0) AddAll(files_.Picture(script::BackgroundFileName(*n), PictureRole::kStage));
    return;
  case kEventPicture:
    // The limits are tested before std::abs, so a value they exclude is never turned into a file
    // name. The sign then picks the role: -12 looks up picture 12 as an overlay, 12 the same
    // picture as a stage.
    if (!command.limits.Holds(*n)) Error(kArgumentColumn, std::to_string(*n) + " cannot be turned positive in 16 bits");
    else if (*n != 0)
      AddAll(files_.Picture(script::EventPictureFileName(std::abs(*n)),
                            *n < 0 ? PictureRole::kOverlay : PictureRole::kStage));
    return;
  case kSprite: Sprite(command, *n); return;
  default: return;
  }
}

void LineChecker::Wait(int seconds) {
  // A refused wait adds nothing to the total and leaves the remembered rows in place.
  if (!script::kWaitSeconds.Holds(seconds)) {
    Error(kArgumentColumn, "a wait of " + std::to_string(seconds) + " seconds: waits run from " +
                               Range(script::kWaitSeconds) + " seconds");
    return;
  }
  report_.totals.wait_seconds += seconds;
  rows_.clear(); // reading stops; the window is cleared when it resumes
}

void LineChecker::Sprite(const script::Command& command, int n) {
  // The preload list holds magnitudes, so -7 is looked up as 7. The tests below form one chain,
  // giving at most one error per sprite; 0 needs no preload.
  const long m = n < 0 ? -long(n) : long(n);
  if (m == 0) return;
  if (!command.limits.Holds(n)) {
    Error(kArgumentColumn,
          "sprite " + std::to_string(m) + " has no picture (sprites run from " + Range(command.limits) + ")");
  } else if (!preload_) {
    Error(kArgumentColumn,
          "sprite " + std::to_string(m) + " is placed before any preload list (\"B\") in this chapter");
  } else if (std::find(preload_->begin(), preload_->end(), m) == preload_->end()) {
    Error(kArgumentColumn, "sprite " + std::to_string(m) + " is not in the preload list in force (line " +
                               std::to_string(preload_line_) + ")");
  }
}

void LineChecker::Preload(std::u16string_view text) {
  const std::vector<script::PreloadField> fields = script::SplitPreloadList(text);
  // An overlong list is reported, yet its entries are all still checked and kept, so sprites
  // placed from it draw no further errors.
  if (static_cast<int>(fields.size()) > script::kPreloadEntries) {
    Error(kArgumentColumn, "the preload list holds " + std::to_string(fields.size()) + " numbers; at most " +
                               std::to_string(script::kPreloadEntries));
  }
  std::vector<int> list;
  for (const script::PreloadField& field : fields) {
    const int column = kArgumentColumn + static_cast<int>(field.offset);
    const std::optional<int> v = Number(field.text, column);
    // A bad entry is left out and the rest go on; a later sprite line using that number is then
    // reported too.
    if (!v) continue;
    const int magnitude = *v < 0 ? -*v : *v; // the list drops the sign
    if (!script::kSpriteNumbers.Holds(*v)) {
      Error(column, "sprite number " + std::to_string(magnitude) + " has no picture (sprites run from " +
                        Range(script::kSpriteNumbers) + ")");
      continue;
    }
    list.push_back(magnitude);
    for (const Finding& f : files_.Picture(script::SpriteFileName(magnitude), PictureRole::kSprite))
      Add(f.severity, column, f.message);
  }
  // Replaces the earlier list rather than adding to it. Even a list with no valid entry counts as
  // in force, so later sprites are reported as not in it, not as placed before any list.
  preload_ = std::move(list);
  preload_line_ = line_;
}

void LineChecker::Message(std::u16string_view argument, bool passing) {
  const script::Message message = script::SplitMessage(argument);
  // Both split errors end the check here, before Speaker and Rows, so the rows remembered from
  // passing messages stay as they were.
  if (message.error == script::MessageError::kTooShort) {
    Error(kArgumentColumn, "the message needs a position digit, a separator and a speaker");
    return;
  }
  if (message.error == script::MessageError::kNoPosition) {
    Error(kArgumentColumn,
          "the message must start with a position digit 0-9, not \"" + Utf8(argument.substr(0, 1)) + "\"");
    return;
  }
  if (*message.position > 3) {
    Warning(kArgumentColumn, "position " + std::to_string(*message.position) +
                                 " puts the balloon marker beyond the stage (1 to 3 are the strips, 0 hides it)");
  }
  Speaker(message.speaker);
  Rows(message, passing);
}

// A speaker field that holds the start of the message: the comma after the
// name is missing, so the label shows the first words and a row is lost.
void LineChecker::Speaker(const script::MessageField& speaker) {
  const int column = kArgumentColumn + static_cast<int>(speaker.offset);
  // Tested before the width, and returns, so one missing comma does not draw two warnings.
  const std::size_t quote = speaker.text.find(kOpeningQuote);
  if (quote != std::u16string::npos) {
    Warning(column + static_cast<int>(quote),
            "the speaker field holds 「: is the comma after the speaker's name missing? (the name label would "
            "show the start of the message)");
    return;
  }
  // Nine full-width characters make 18 cells; the first eight fill the 16, so the warning points
  // at the ninth.
  const Width width = Measure(speaker.text, column, kSpeakerCells, Cells::FullWidthTwo);
  if (width.first_clipped) {
    Warning(*width.first_clipped, "the speaker field is " + std::to_string(width.cells) +
                                      " half-width cells wide; the name label shows " + std::to_string(kSpeakerCells) +
                                      ": is the comma after the speaker's name missing?");
  }
}

void LineChecker::Rows(const script::Message& message, bool passing) {
  if (static_cast<int>(message.lines.size()) > kRows) {
    // Index kRows is the first row too many, and the size test guarantees it exists. Surplus rows
    // still go through the loop below and count towards the totals.
    Error(kArgumentColumn + static_cast<int>(message.lines[kRows].offset),
          "the message has " + std::to_string(message.lines.size()) + " rows; the message window shows " +
              std::to_string(kRows));
  }
  for (std::size_t row = 0; row < message.lines.size(); ++row) {
    const script::MessageField& line = message.lines[row];
    const Width width = Measure(line.text, kArgumentColumn + static_cast<int>(line.offset), kRowCells, Cells::EachOne);
    report_.totals.characters += width.cells;
    if (width.first_clipped) {
      Error(*width.first_clipped, "row " + std::to_string(row + 1) + " is " + std::to_string(width.cells) +
                                      " cells wide; the message window shows " + std::to_string(kRowCells));
    }
    // An empty row draws nothing, so it neither collides with earlier text nor takes over the row.
    if (line.text.empty()) continue;
    const auto written = rows_.find(row);
    if (written != rows_.end()) {
      Warning(kArgumentColumn + static_cast<int>(line.offset),
              "row " + std::to_string(row + 1) + " is drawn over the text of the passing message on line " +
                  std::to_string(written->second));
    }
    // The newest passing line owns the row, so a later overlap names the text drawn there last.
    if (passing) rows_[row] = line_;
  }
  // Done after the loop, since a waiting message is itself drawn over rows that passing messages
  // left.
  if (!passing) rows_.clear(); // the next advance clears the window
}

} // namespace story_check
