// The common base of every platform object: its kind, and the live count
// that lets a test prove an operation released all it created.
#pragma once

#include "platform/gdi/object_kind.h"

namespace gdi {

struct GdiObject {
  explicit GdiObject(ObjectKind kind);
  virtual ~GdiObject();
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  const ObjectKind kind;
  int selected_count = 0; // contexts this object is selected into
  // Stock objects (the default bitmap and brush of every memory context) live
  // for the whole run, are not counted and ignore DeleteObject.
  const bool stock = false;

protected:
  struct StockTag {};
  GdiObject(ObjectKind kind, StockTag);
};

// Casts that check the kind; nullptr when the handle is of another kind.
template <class T>
T* As(GdiObject* object) {
  return object && object->kind == T::kKind ? static_cast<T*>(object) : nullptr;
}

} // namespace gdi
