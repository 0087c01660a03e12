// Script text as it is quoted in a report line: UTF-8, with control
// characters escaped so that a report stays one line.
#pragma once

#include <string>
#include <string_view>

namespace player {

std::string ShownText(std::u16string_view text);

} // namespace player
