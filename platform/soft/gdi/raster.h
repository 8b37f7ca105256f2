// Shapes: rectangles, ellipses and lines with solid pens of any width, rasterized as horizontal
// spans. Boxes use GDI's convention: left, top, right, bottom, right and bottom exclusive.
#pragma once

#include "platform/soft/gdi/surface.h"

struct ShapePaint {
  int penWidth = 1;
  Pixel pen = blackPixel;
  Pixel brush = whitePixel;
};

// Each returns the area it may have changed, clipped to the surface (empty when nothing).
RECT rasterRectangle(Surface& surface, RECT box, const ShapePaint& paint);
RECT rasterEllipse(Surface& surface, RECT box, const ShapePaint& paint);
// From `from` up to but not including `to`, as LineTo draws.
RECT rasterLine(Surface& surface, POINT from, POINT to, int penWidth, Pixel pen);
