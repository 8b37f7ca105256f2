// Shapes: rectangles, ellipses and lines with solid pens of any width, rasterized as horizontal
// spans. Boxes use GDI's convention: left, top, right, bottom, right and bottom exclusive. What
// they change, the rows remember.
#pragma once

#include "platform/soft/gdi/pixel_rows.h"
#include "platform/soft/types.h"

struct ShapePaint {
  int penWidth = 1;
  Pixel pen = blackPixel;
  Pixel brush = whitePixel;
};

void rasterRectangle(PixelRows& rows, RECT box, const ShapePaint& paint);
void rasterEllipse(PixelRows& rows, RECT box, const ShapePaint& paint);
// From `from` up to but not including `to`, as LineTo draws.
void rasterLine(PixelRows& rows, POINT from, POINT to, int penWidth, Pixel pen);
