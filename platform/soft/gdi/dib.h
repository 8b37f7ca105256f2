// Device-independent bitmaps: checking a header and its colour table, and painting its rows
// into a surface.
#pragma once

#include "platform/soft/gdi/gdi.h"
#include "platform/soft/gdi/surface.h"

struct DibLayout {
  int width = 0;
  int height = 0;       // always positive; `bottomUp` tells the row order
  bool bottomUp = true;
  int bitCount = 0;     // 1, 4, 8, 24 or 32
  int colourCount = 0;  // entries of the colour table
  int rowBytes = 0;     // rows are padded to 4 bytes
  const RGBQUAD* colours = nullptr;
};

// False (and a message on standard error) for anything but an uncompressed 40-byte-header DIB of
// 1, 4, 8, 24 or 32 bits per pixel with RGB colours.
bool readDibLayout(const BITMAPINFO* info, UINT colourUse, DibLayout& layout);

// Paints the cx x cy source area whose lower-left corner is (sourceX, sourceY) in DIB coordinates
// (rows counted from the bottom of the image) with its top-left corner at (x, y) of `target`.
// `bits` holds `scanLines` rows starting with row `startScan`; rows outside them, and
// everything outside the target, are left alone. Returns the number of rows supplied; what
// changed, the target's rows remember.
int paintDib(Surface& target, int x, int y, int cx, int cy, int sourceX, int sourceY,
             unsigned startScan, unsigned scanLines, const void* bits, const DibLayout& layout);
