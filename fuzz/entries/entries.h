// The entry points shared by the fuzz targets (fuzz/targets/) and by the
// regression suite that replays every input a fuzzer once broke
// (tests/fuzz_regressions/). Each takes one input, runs it through the
// program's own reader, and aborts (so a fuzzer reports it) when a property
// that must hold for every input does not: values out of their ranges, a
// write that loses another value, a platform object left alive, a result
// that is neither 0 nor 1. Memory faults are the sanitizers' to catch.
//
// The first call of each sets up what it needs once (a temporary settings
// folder, an application folder with a few pictures, a headless program);
// both are removed at exit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz_entry {

// The bytes are the settings file; read through the store and Module1,
// then one value is written and everything read back.
void SettingsFile(const std::uint8_t* data, std::size_t size);

// The bytes are a picture file, loaded by content and drawn.
void PictureFile(const std::uint8_t* data, std::size_t size);

// Byte 0 sets the chapter and the advance mode; the rest are script lines
// in code page 932 (split at CR and LF, at most 16), each run through
// Form1::ExecuteLine on a freshly loaded headless player.
void ScriptLines(const std::uint8_t* data, std::size_t size);

// Byte 0 sets the text speed and mode; byte 1 whether the rest is code page
// 932 or raw UTF-16LE; the rest, split at NUL bytes, is the message
// argument, then the two heroes' names. Runs Form1::ShowMessage.
void MessageArgument(const std::uint8_t* data, std::size_t size);

} // namespace fuzz_entry
