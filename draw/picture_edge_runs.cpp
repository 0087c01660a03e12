/*
 * Looks up a picture's edge runs by bitmap version and drawn geometry, and scans the rows only on
 * a miss. Lookup and storing each take the store's lock, but the scan between them runs unlocked.
 * Results are shared pointers, so runs a caller holds outlive their eviction.
 */
#include "draw/picture_edge_runs.h"

#include <array>
#include <mutex>
#include <utility>

namespace DrawEffect::detail {

namespace {

// The stage shows at most three sprites and an event picture at a time.
constexpr std::size_t kPictures = 8;
// Runs of a picture too noisy to be worth keeping (about 256 KiB).
constexpr std::size_t kMostRuns = 32768;

struct Kept {
  gdi::BitmapVersion version;
  BitmapGeometry geometry;
  std::shared_ptr<const EdgeRuns> runs;
  unsigned long last_use = 0;
};

bool SameGeometry(const BitmapGeometry& a, const BitmapGeometry& b) {
  return a.natural_width == b.natural_width && a.natural_height == b.natural_height && a.width == b.width &&
         a.height == b.height && a.mirrored == b.mirrored;
}

struct Store {
  std::mutex lock;
  std::array<Kept, kPictures> kept;
  unsigned long uses = 0;
  long scans = 0;
};

Store& TheStore() {
  static Store store;
  return store;
}

} // namespace

std::shared_ptr<const EdgeRuns> PictureEdgeRuns(gdi::HBITMAP picture, const BitmapGeometry& geometry, ImageRows& rows,
                                                OpaqueSpans* opaque, bool* scanned) {
  Store& store = TheStore();
  *scanned = false;
  // Read before the scan, so a picture changed meanwhile is not filed under its new version.
  const gdi::BitmapVersion version = gdi::VersionOf(picture);
  {
    std::lock_guard<std::mutex> hold(store.lock);
    if (version.known)
      for (Kept& k : store.kept)
        if (k.runs && k.version == version && SameGeometry(k.geometry, geometry)) {
          k.last_use = ++store.uses;
          return k.runs;
        }
  }
  std::shared_ptr<const EdgeRuns> runs = FindEdgeRuns(geometry.width, geometry.height, rows, opaque);
  *scanned = true;
  std::lock_guard<std::mutex> hold(store.lock);
  ++store.scans;
  // Counted above though not kept: the next draw of such a picture scans again.
  if (!version.known || runs->runs.size() > kMostRuns) return runs;
  // Empty slots have last_use 0 and stored ones at least 1, so empty slots fill before the least
  // recently used entry is replaced.
  Kept* oldest = &store.kept[0];
  for (Kept& k : store.kept)
    if (k.last_use < oldest->last_use) oldest = &k;
  *oldest = {version, geometry, runs, ++store.uses};
  return runs;
}

void ForgetPictureEdgeRuns() {
  Store& store = TheStore();
  std::lock_guard<std::mutex> hold(store.lock);
  // Drops the entries only; uses and scans run on.
  store.kept = {};
}

long PictureEdgeScans() {
  Store& store = TheStore();
  std::lock_guard<std::mutex> hold(store.lock);
  return store.scans;
}

} // namespace DrawEffect::detail
