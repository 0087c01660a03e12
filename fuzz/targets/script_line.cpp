// Script lines through Form1::ExecuteLine on the headless player.
#include "fuzz/entries/entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_entry::ScriptLines(data, size);
  return 0;
}
