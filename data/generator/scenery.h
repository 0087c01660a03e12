// The story's places and event pictures, drawn from shapes at 600 x 400.
#pragma once

#include "tools/paint/paint.h"

namespace scenery {

void HarbourNight(paint::Canvas& canvas); // back01
void HillPath(paint::Canvas& canvas);     // back02
void Observatory(paint::Canvas& canvas);  // back03
void Workshop(paint::Canvas& canvas);     // back04
void StreetDusk(paint::Canvas& canvas);   // back05
void SeaDawn(paint::Canvas& canvas);      // back06

void StarLamp(paint::Canvas& canvas);      // sibent01, shown alone
void LightsOverSea(paint::Canvas& canvas); // sibent02, shown alone
// Laid over a background: drawn on a transparent layer, hardened on the key.
void DriftingLights(paint::Canvas& canvas); // sibent03
void Rain(paint::Canvas& canvas);           // sibent04

} // namespace scenery
