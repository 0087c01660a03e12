// The edge runs of pictures drawn before, kept while the picture is
// unchanged: a sprite drawn again and again is scanned once. Internal to draw/.
#pragma once

#include <memory>

#include "draw/bitmap_paths.h"
#include "draw/edge_runs.h"
#include "platform/gdi/gdi.h"

namespace DrawEffect::detail {

// The runs of the colour buffer that `geometry` makes of `picture`, from
// `rows` (that buffer's rows) unless this picture, unchanged since, was drawn
// so before. *scanned tells which; only a scan tells `opaque` (if given) the
// opaque spans.
std::shared_ptr<const EdgeRuns> PictureEdgeRuns(gdi::HBITMAP picture, const BitmapGeometry& geometry, ImageRows& rows,
                                                OpaqueSpans* opaque, bool* scanned);

// Forgets every picture's runs (for tests that count the scans).
void ForgetPictureEdgeRuns();
// How many pictures' runs were found by scanning them, since the start.
long PictureEdgeScans();

} // namespace DrawEffect::detail
