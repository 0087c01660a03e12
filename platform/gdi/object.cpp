/*
 * Counts living objects by kind in atomics: the ordinary constructor adds one and the destructor
 * takes it off, while stock objects skip both. CountLiveObjects reads the counters one by one, not
 * as a single snapshot.
 */
#include "platform/gdi/gdi.h"

#include <atomic>

namespace gdi {
namespace {

// Must match the number of ObjectKind values, which index the array directly.
constexpr int kKinds = 5;
std::atomic<int> live[kKinds];

std::atomic<int>& CounterFor(ObjectKind kind) { return live[static_cast<int>(kind)]; }

} // namespace

GdiObject::GdiObject(ObjectKind kind) : kind(kind) { ++CounterFor(kind); }

GdiObject::GdiObject(ObjectKind kind, StockTag) : kind(kind), stock(true) {}

GdiObject::~GdiObject() {
  if (!stock) --CounterFor(kind);
}

LiveObjects CountLiveObjects() {
  LiveObjects out;
  out.dcs = CounterFor(ObjectKind::DC);
  out.bitmaps = CounterFor(ObjectKind::Bitmap);
  out.brushes = CounterFor(ObjectKind::Brush);
  out.icons = CounterFor(ObjectKind::Icon);
  out.fonts = CounterFor(ObjectKind::Font);
  return out;
}

} // namespace gdi
