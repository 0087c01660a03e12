// Script text as it is quoted in a report line: UTF-8; diag::Report escapes
// its control characters, so that a report stays one line.
#pragma once

#include <string>
#include <string_view>

namespace player {

std::string ShownText(std::u16string_view text);

} // namespace player
