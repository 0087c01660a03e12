// The one way the program reports a problem: one line on standard error
// saying where (file:line, or a path), what, and why.
//
// Text that comes from outside (story lines, file names) may hold control
// bytes; they are escaped so a story can never drive the terminal.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace diag {

// "<where>: <what>: <why>", leaving out the empty parts and their colons.
void Report(std::string_view where, std::string_view what, std::string_view why = {});

// Bytes below 0x20, DEL and bytes that are not well-formed UTF-8 become
// \xNN; a backslash becomes "\\". Everything else stays as it is.
std::string Escaped(std::string_view text);

// Tests read the lines instead of standard error; an empty sink restores it.
using Sink = std::function<void(const std::string& line)>;
void SetSink(Sink sink);

} // namespace diag
