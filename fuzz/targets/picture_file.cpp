// A picture file through the loader by content, then drawn.
#include "fuzz/entries/entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_entry::PictureFile(data, size);
  return 0;
}
