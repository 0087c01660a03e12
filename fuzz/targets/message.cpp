// A message argument (and the heroes' names) through Form1::ShowMessage.
#include "fuzz/entries/entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_entry::MessageArgument(data, size);
  return 0;
}
