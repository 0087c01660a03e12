// The kinds of platform object, apart from gdi.h so that the object base
// can be defined before gdi.h pulls the object types in.
#pragma once

namespace gdi {

enum class ObjectKind { DC, Bitmap, Brush, Icon, Font };

} // namespace gdi
