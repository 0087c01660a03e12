/*
 * Checks chapters 0 to 5 in order and turns the collected diagnostics into text. CheckStory reads
 * the sources first, then CheckChapter finds and reads each file and CheckText passes its lines to
 * a LineChecker. One DataFiles and one Report serve the whole run, so totals and the memory of
 * pictures already checked span the chapters, while each chapter has its own LineChecker and so
 * starts with no preload list.
 */
#include "tools/story_check/check.h"

#include <algorithm>

#include "platform/codepage/cp932.h"
#include "platform/io/limits.h"
#include "platform/io/paths.h"
#include "tools/story_check/chapter_text.h"
#include "tools/story_check/data_files.h"
#include "tools/story_check/line_checker.h"
#include "tools/story_check/sources.h"

namespace story_check {
namespace {

// What the build makes of a source line, as the player then reads it.
std::u16string AsPlayed(const std::u16string& source_text) {
  // The round trip gives the source the same changes that encoding makes, so a character altered
  // by code page 932 does not make a fresh chapter look stale.
  return codepage::Decode932(codepage::Encode932(source_text));
}

// The chapter's lines are reported at the source they came from; a chapter
// that no longer matches its source is said to be stale, once.
class LinePlace {
public:
  // The source is borrowed, not copied, and must outlive this object; null means that the chapter
  // has no source and is reported under its own name.
  LinePlace(std::string chapter_file, const ChapterSource* source)
      : chapter_file_(std::move(chapter_file)), source_(source) {}

  const std::string& file() const { return source_ ? source_->file : chapter_file_; }
  int Number(int converted) const {
    if (!source_ || converted > int(source_->kept.size())) return converted;
    return source_->kept[std::size_t(converted - 1)].number;
  }
  // First converted line that is not what the source makes, or 0.
  int FirstStaleLine(const std::vector<ChapterLine>& lines) const {
    if (!source_) return 0;
    // Runs to the end of the longer side, so lines missing or added at the end count too: 10
    // chapter lines against 12 kept ones give 11.
    for (std::size_t k = 0; k < lines.size() || k < source_->kept.size(); ++k) {
      if (k >= lines.size() || k >= source_->kept.size()) return int(k) + 1;
      if (lines[k].text != AsPlayed(source_->kept[k].text)) return int(k) + 1;
    }
    return 0;
  }

private:
  std::string chapter_file_;
  const ChapterSource* source_;
};

void Add(Report& report, const std::string& file, int line, Severity severity, std::string message) {
  report.diagnostics.push_back(Diagnostic{file, line, 1, severity, std::move(message)});
}

// A chapter in UTF-8 or older than its source is reported and then still checked line by line, so
// one run shows the other errors as well.
void CheckText(const ChapterText& text, const std::string& relative, const std::string& shown, const LinePlace& place,
               DataFiles& files, Report& report) {
  if (text.utf8) {
    Add(report, place.file(), 1, Severity::kError,
        std::string("the chapter is in UTF-8") + (text.byte_order_mark ? " with a byte-order mark" : "") +
            "; the player reads code page 932: convert it with iconv -f UTF-8 -t CP932, or let the build "
            "convert its source (ln_encode_chapter SOURCE.txt " +
            relative + ")");
  }
  if (const int stale = place.FirstStaleLine(text.lines)) {
    Add(report, place.file(), place.Number(stale), Severity::kWarning,
        shown + " is older than this source (they differ from the chapter's line " + std::to_string(stale) +
            " on): build again, then check");
  }
  LineChecker checker(files, place.file(), report);
  int number = 0;
  for (const ChapterLine& line : text.lines) {
    // Line must come before the Add calls below, because it sets the line number under which they
    // report.
    checker.Line(place.Number(++number), line.text);
    if (!text.utf8)
      for (int bad : line.bad_columns) checker.Add(Severity::kError, bad + 1, "bytes that are not code page 932");
    if (line.bytes > io::limits::kScriptLineBytes)
      checker.Add(Severity::kError, 1,
                  "the line is " + std::to_string(line.bytes) + " bytes long; the player reads " +
                      std::to_string(io::limits::kScriptLineBytes) + " at most");
    ++report.totals.lines;
  }
}

void CheckChapter(int chapter, DataFiles& files, const std::map<int, ChapterSource>& sources, Report& report) {
  const std::string relative = "dat/" + script::ChapterFileName(chapter);
  const std::string shown = files.Shown(relative);
  const auto source = sources.find(chapter);
  const LinePlace place(shown, source == sources.end() ? nullptr : &source->second);
  Findings found;
  const std::optional<std::string> path = files.Find("chapter", relative, found);
  // Without a path the default ChapterText stands in: ok is false and the reason empty, so the
  // message below ends without a colon.
  const ChapterText text = path ? ReadChapter(*path) : ChapterText{};
  if (!text.ok) {
    const std::string why = text.reason.empty() ? std::string() : ": " + text.reason;
    Add(report, shown, 1, Severity::kError, "the chapter file is missing or cannot be read" + why);
    return;
  }
  // Findings from the lookup are added only once the file has been read; an unreadable chapter
  // gets the single error above and is not counted in the totals.
  for (const Finding& f : found) Add(report, shown, 1, f.severity, f.message);
  ++report.totals.chapters;
  CheckText(text, relative, shown, place, files, report);
}

} // namespace

int Report::errors() const {
  return static_cast<int>(std::count_if(diagnostics.begin(), diagnostics.end(),
                                        [](const Diagnostic& d) { return d.severity == Severity::kError; }));
}

// Whatever is not an error counts as a warning, which holds while Severity has just these two
// values.
int Report::warnings() const { return static_cast<int>(diagnostics.size()) - errors(); }

Report CheckStory(const std::string& data_folder) { return CheckStory(Request{data_folder, {}}); }

Report CheckStory(const Request& request) {
  Report report;
  DataFiles files(request.data_folder);
  const std::map<int, ChapterSource> sources = ReadSources(request.sources, report);
  for (int chapter = 0; chapter <= 5; ++chapter) CheckChapter(chapter, files, sources, report);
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
  // With 1250 characters and 75 s of waits the estimate is 125 + 75 = 200 s, shown as 3 min 20 s.
  return "story_check: " + std::to_string(t.chapters) + " chapters, " + std::to_string(t.lines) +
         " lines: " + std::to_string(report.errors()) + " errors, " + std::to_string(report.warnings()) +
         " warnings; " + std::to_string(t.characters) + " characters and " + std::to_string(t.wait_seconds) +
         " s of waits, about " + std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) +
         " s at normal speed";
}

} // namespace story_check
