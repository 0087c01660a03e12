// The raster layer's text calls take code page 932; the codec is shared.
#include "platform/codepage/cp932.h"
#include "platform/gdi/gdi.h"

namespace gdi {

std::string ToCodePage932(char16_t unit) { return codepage::Encode932Unit(unit); }

std::u16string FromCodePage932(std::string_view bytes) { return codepage::Decode932(bytes); }

} // namespace gdi
