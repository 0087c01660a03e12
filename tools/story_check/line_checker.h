// The checks of one chapter, line by line, read through the script's command
// table, with what the player carries from line to line: the preload list in
// force and the rows of text a passing message left on the text surface.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/commands.h"
#include "tools/story_check/check.h"
#include "tools/story_check/data_files.h"

namespace story_check {

class LineChecker {
public:
  // file: the chapter as messages name it; diagnostics go to report.
  LineChecker(DataFiles& files, std::string file, Report& report);

  void Line(int number, std::u16string_view text);
  // Reported at the line being checked.
  void Add(Severity severity, int column, std::string message);

private:
  void Error(int column, std::string message) { Add(Severity::kError, column, std::move(message)); }
  void Warning(int column, std::string message) { Add(Severity::kWarning, column, std::move(message)); }
  void AddAll(const Findings& findings);

  std::optional<int> Number(std::u16string_view text, int column);
  void NumberCommand(const script::Command& command, std::u16string_view text);
  void Wait(int seconds);
  void Sprite(const script::Command& command, int n);
  void Preload(std::u16string_view text);
  void Message(std::u16string_view argument, bool passing);
  void Speaker(const script::MessageField& speaker);
  void Rows(const script::Message& message, bool passing);

  DataFiles& files_;
  const std::string file_;
  Report& report_;
  int line_ = 0;
  std::optional<std::vector<int>> preload_; // none until the chapter's first "B"
  int preload_line_ = 0;
  std::map<std::size_t, int> rows_; // text rows a passing message left, by its line
};

} // namespace story_check
