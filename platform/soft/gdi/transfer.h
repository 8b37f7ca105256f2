// Block transfers between surfaces: copies, fills and the bitwise raster operations, with the
// colour/monochrome conversions that GDI performs through background and text colours.
#pragma once

#include "platform/soft/gdi/surface.h"

enum class RasterOp { copy, andSource, orSource, black, white };

// How a source pixel reads on the target when the formats differ: a colour pixel equal to the
// source's background colour becomes white (1) on a monochrome target, every other one black (0);
// a monochrome 1 becomes the target's background colour, a 0 its text colour.
struct TransferColours {
  Pixel sourceBackground = whitePixel;
  Pixel targetBackground = whitePixel;
  Pixel targetText = blackPixel;
};

// Combines the cx x cy area at (sourceX, sourceY) of `source` into `target` at (x, y). The caller
// has clipped the area to both surfaces; `source` is ignored for the two fills. Overlapping areas
// of one surface are handled as if the source were read in full first. What changed, the
// target's rows remember.
void transferArea(Surface& target, int x, int y, const Surface* source, int sourceX, int sourceY,
                  int cx, int cy, RasterOp op, const TransferColours& colours);
