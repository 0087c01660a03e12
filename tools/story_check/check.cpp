#include "tools/story_check/check.h"

#include "platform/io/paths.h"
#include "platform/io/text_file.h"
#include "platform/io/utf.h"
#include "script/syntax.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

namespace story_check {

namespace {

namespace fs = std::filesystem;

constexpr char16_t kDefaultFirst[] = u"セラン";
constexpr char16_t kDefaultSecond[] = u"ミロウ";
constexpr int kArgumentColumn = static_cast<int>(script::kArgumentStart) + 1;

std::string Utf8(std::u16string_view text) { return io::Utf16ToUtf8(text); }

// The checks of one chapter file, line by line, with what the player carries
// from line to line: the preload list in force and the rows of text that a
// passing message left on the text surface.
class ChapterChecker {
public:
  ChapterChecker(const std::string& folder, std::string file, Report& report)
      : folder_(folder), file_(std::move(file)), report_(report) {}

  void Line(int number, std::u16string_view text, const std::vector<int>& bad_columns) {
    line_ = number;
    for (int bad : bad_columns) Error(bad + 1, "bytes that are not code page 932");
    const std::optional<char16_t> code = script::CommandCode(text);
    if (!code) {
      if (!text.empty()) Warning(1, "the line has no command code and is skipped");
      return;
    }
    const script::LineArgument argument = script::Argument(text);
    switch (*code) {
    case u'A': rows_.clear(); return; // the stage and the text surface are blanked
    case u'C':
    case u'D':
    case u'E':
    case u'F': return;
    default: break;
    }
    if (argument.missing) {
      Error(static_cast<int>(text.size()) + 1, "command " + Utf8(std::u16string(1, *code)) + " has no argument");
      return;
    }
    switch (*code) {
    case u'0': Wait(argument.text); break;
    case u'1':
    case u'2': Sound(argument.text); break;
    case u'3': Background(argument.text); break;
    case u'4': EventPicture(argument.text); break;
    case u'5':
    case u'6':
    case u'7': Sprite(argument.text); break;
    case u'8':
    case u'9': Message(argument.text, *code == u'9'); break;
    case u'B': Preload(argument.text); break;
    default: break;
    }
  }

private:
  void Add(Severity severity, int column, std::string message) {
    report_.diagnostics.push_back(Diagnostic{file_, line_, column, severity, std::move(message)});
  }
  void Error(int column, std::string message) { Add(Severity::kError, column, std::move(message)); }
  void Warning(int column, std::string message) { Add(Severity::kWarning, column, std::move(message)); }

  // The argument as a 16-bit number, or a report at column and nullopt.
  std::optional<int> Number(std::u16string_view text, int column) {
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

  // The magnitude of a signed picture number; -32768 has none in 16 bits.
  std::optional<int> Magnitude(int n) {
    if (n == -32768) {
      Error(kArgumentColumn, "-32768 cannot be turned positive in 16 bits");
      return std::nullopt;
    }
    return n < 0 ? -n : n;
  }

  void Wait(std::u16string_view text) {
    const std::optional<int> seconds = Number(text, kArgumentColumn);
    if (!seconds) return;
    if (*seconds < 1 || *seconds > 32) {
      Error(kArgumentColumn, "a wait of " + std::to_string(*seconds) + " seconds: waits run from 1 to 32 seconds");
      return;
    }
    report_.totals.wait_seconds += *seconds;
    rows_.clear(); // reading stops; the window is cleared when it resumes
  }

  // Missing, or present only under another spelling of its case: a warning.
  void FileExists(const char* kind, const std::string& relative) {
    if (fs::is_regular_file(fs::path(folder_) / relative)) return;
    const std::optional<std::string> resolved = io::ResolveDataPath(folder_, relative);
    if (resolved && fs::is_regular_file(*resolved)) {
      const std::string found = fs::path(*resolved).lexically_relative(folder_).string();
      Warning(kArgumentColumn, std::string(kind) + " " + relative + " is found only as " + found + " (another case)");
      return;
    }
    Warning(kArgumentColumn, std::string(kind) + " " + relative + " is missing");
  }

  void Sound(std::u16string_view text) { FileExists("sound", "snd/" + Utf8(text)); }

  void Background(std::u16string_view text) {
    const std::optional<int> n = Number(text, kArgumentColumn);
    if (n && *n != -1 && *n != 0) FileExists("picture", "img/" + script::BackgroundFileName(*n));
  }

  void EventPicture(std::u16string_view text) {
    const std::optional<int> n = Number(text, kArgumentColumn);
    if (!n) return;
    const std::optional<int> m = Magnitude(*n);
    if (m && *m != 0) FileExists("picture", "img/" + script::EventPictureFileName(*m));
  }

  void Sprite(std::u16string_view text) {
    const std::optional<int> n = Number(text, kArgumentColumn);
    if (!n) return;
    const std::optional<int> m = Magnitude(*n);
    if (!m || *m == 0) return;
    if (!preload_) {
      Error(kArgumentColumn,
            "sprite " + std::to_string(*m) + " is placed before any preload list (\"B\") in this chapter");
    } else if (std::find(preload_->begin(), preload_->end(), *m) == preload_->end()) {
      Error(kArgumentColumn, "sprite " + std::to_string(*m) + " is not in the preload list in force (line " +
                                 std::to_string(preload_line_) + ")");
    }
  }

  void Preload(std::u16string_view text) {
    const std::vector<script::PreloadField> fields = script::SplitPreloadList(text);
    if (static_cast<int>(fields.size()) > kMaxPreload) {
      Error(kArgumentColumn, "the preload list holds " + std::to_string(fields.size()) + " numbers; at most " +
                                 std::to_string(kMaxPreload));
    }
    std::vector<int> list;
    for (const script::PreloadField& field : fields) {
      const int column = kArgumentColumn + static_cast<int>(field.offset);
      const std::optional<int> v = Number(field.text, column);
      if (!v) continue;
      const int magnitude = *v < 0 ? -*v : *v; // the list drops the sign
      if (magnitude >= 400) {
        Error(column, "sprite number " + std::to_string(magnitude) + " has no picture (sprites run from 0 to 399)");
        continue;
      }
      list.push_back(magnitude);
      FileExists("picture", "img/" + script::SpriteFileName(magnitude));
    }
    preload_ = std::move(list);
    preload_line_ = line_;
  }

  // Cells a source field takes once the default names are put in, and the
  // column (in the source) of the first cell beyond the row.
  struct Width {
    long cells = 0;
    std::optional<int> first_clipped;
  };
  static Width Measure(std::u16string_view field, int column) {
    Width width;
    for (std::size_t i = 0; i < field.size(); ++i) {
      const char16_t c = field[i];
      width.cells += c == script::kFirstHeroMark    ? std::u16string_view(kDefaultFirst).size()
                     : c == script::kSecondHeroMark ? std::u16string_view(kDefaultSecond).size()
                                                    : 1;
      if (width.cells > kRowCells && !width.first_clipped) width.first_clipped = column + static_cast<int>(i);
    }
    return width;
  }

  void Message(std::u16string_view argument, bool passing) {
    const script::Message message = script::SplitMessage(argument);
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
    if (static_cast<int>(message.lines.size()) > kRows) {
      Error(kArgumentColumn + static_cast<int>(message.lines[kRows].offset),
            "the message has " + std::to_string(message.lines.size()) + " rows; the message window shows " +
                std::to_string(kRows));
    }
    for (std::size_t row = 0; row < message.lines.size(); ++row) {
      const script::MessageField& line = message.lines[row];
      const Width width = Measure(line.text, kArgumentColumn + static_cast<int>(line.offset));
      report_.totals.characters += width.cells;
      if (width.first_clipped) {
        Error(*width.first_clipped, "row " + std::to_string(row + 1) + " is " + std::to_string(width.cells) +
                                        " cells wide; the message window shows " + std::to_string(kRowCells));
      }
      if (line.text.empty()) continue;
      const auto written = rows_.find(row);
      if (written != rows_.end()) {
        Warning(kArgumentColumn + static_cast<int>(line.offset),
                "row " + std::to_string(row + 1) + " is drawn over the text of the passing message on line " +
                    std::to_string(written->second));
      }
      if (passing) rows_[row] = line_;
    }
    if (!passing) rows_.clear(); // the next advance clears the window
  }

  const std::string& folder_;
  const std::string file_;
  Report& report_;
  int line_ = 0;
  std::optional<std::vector<int>> preload_; // none until the chapter's first "B"
  int preload_line_ = 0;
  std::map<std::size_t, int> rows_; // text rows a passing message left, by its line
};

} // namespace

int Report::errors() const {
  return static_cast<int>(std::count_if(diagnostics.begin(), diagnostics.end(),
                                        [](const Diagnostic& d) { return d.severity == Severity::kError; }));
}

int Report::warnings() const { return static_cast<int>(diagnostics.size()) - errors(); }

Report CheckStory(const std::string& data_folder) {
  Report report;
  for (int chapter = 0; chapter <= 5; ++chapter) {
    const std::string file = "dat/" + script::ChapterFileName(chapter);
    const std::optional<std::string> path = io::ResolveDataPath(data_folder, file);
    io::FileChannels channels;
    if (!path || !channels.FileOpen(1, *path)) {
      report.diagnostics.push_back(
          Diagnostic{file, 1, 1, Severity::kError, "the chapter file is missing or cannot be read"});
      continue;
    }
    if (fs::path(*path).lexically_relative(data_folder).string() != file) {
      report.diagnostics.push_back(Diagnostic{file, 1, 1, Severity::kWarning,
                                              "the chapter file is found only as " +
                                                  fs::path(*path).lexically_relative(data_folder).string() +
                                                  " (another case)"});
    }
    ++report.totals.chapters;
    ChapterChecker checker(data_folder, file, report);
    while (!channels.FileEof(1)) {
      const std::u16string line = channels.LineInput(1);
      const io::LineRecord& record = channels.LastLine(1);
      checker.Line(record.number, line, record.bad_columns);
      ++report.totals.lines;
    }
  }
  return report;
}

std::string Format(const Diagnostic& d) {
  return d.file + ":" + std::to_string(d.line) + ":" + std::to_string(d.column) + ": " +
         (d.severity == Severity::kError ? "error" : "warning") + ": " + d.message;
}

std::string Summary(const Report& report) {
  const Totals& t = report.totals;
  // Normal speed types a character every 100 ms; waits add their seconds.
  const long seconds = t.characters / 10 + t.wait_seconds;
  return "story_check: " + std::to_string(t.chapters) + " chapters, " + std::to_string(t.lines) +
         " lines: " + std::to_string(report.errors()) + " errors, " + std::to_string(report.warnings()) +
         " warnings; " + std::to_string(t.characters) + " characters and " + std::to_string(t.wait_seconds) +
         " s of waits, about " + std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) +
         " s at normal speed";
}

} // namespace story_check
