// A settings file through the store's reader and Module1.
#include "fuzz/entries/entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_entry::SettingsFile(data, size);
  return 0;
}
