// What a check of one thing found, before it is placed at a file and line.
#pragma once

#include <string>
#include <vector>

namespace story_check {

enum class Severity { kError, kWarning };

struct Finding {
  Severity severity = Severity::kError;
  std::string message;
};

using Findings = std::vector<Finding>;

} // namespace story_check
