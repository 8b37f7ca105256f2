// A rectangle of pixels that the software GDI draws into: 32-bit 0x00RRGGBB (the screen format),
// or monochrome, held one pixel per 32-bit word as 0x000000 (bit 0) or 0xFFFFFF (bit 1) so that
// every raster operation works on both kinds alike. Its pixels are reached only through its rows.
#pragma once

#include "platform/soft/gdi/pixel_rows.h"
#include "platform/soft/gdi/raster.h"
#include "platform/soft/types.h"

// COLORREF is 0x00BBGGRR; pixels are 0x00RRGGBB.
constexpr Pixel pixelFromColour(COLORREF colour) {
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}
constexpr COLORREF colourFromPixel(Pixel pixel) { return pixelFromColour(pixel); }

class Surface {
 public:
  // Owns its pixels, all black. Sizes below 1 give an empty surface that clips everything away.
  // Throws std::bad_alloc when there is no memory for them.
  void allocate(int width, int height, int bitsPerPixel);
  // Draws, in the screen format, into memory that someone else owns, keeps alive and reads (a
  // shared image of the X server), whose changes are tracked.
  void attach(Pixel* pixels, int width, int height, int stride);
  // From now on its changes are tracked: for the windows, whose pixels are shown.
  void trackChanges() { rows_.trackChanges(); }
  // The same, and its memory is kept written: for windows that show every area from memory.
  void keepMemoryWritten() { rows_.keepMemoryWritten(); }

  int width() const { return rows_.width(); }
  int height() const { return rows_.height(); }
  int stride() const { return rows_.stride(); }
  int bitsPerPixel() const { return bitsPerPixel_; }
  bool monochrome() const { return bitsPerPixel_ == 1; }
  bool empty() const { return width() <= 0 || height() <= 0; }

  PixelRows& rows() { return rows_; }
  const PixelRows& rows() const { return rows_; }
  // The large ellipses drawn into it last.
  EllipseMemory& ellipses() { return ellipses_; }
  // Every row, written out, for those who read the pixels directly.
  const Pixel* pixels() const { return rows_.pixels(); }

  // The pixel that a GDI colour gives on this surface: itself, or on a monochrome surface the
  // nearer of black and white.
  Pixel pixelFor(COLORREF colour) const;

  // Clips `area` (right and bottom exclusive) to the surface; false when nothing is left.
  bool clip(RECT& area) const { return rows_.clip(area); }

 private:
  PixelRows rows_;
  EllipseMemory ellipses_;
  int bitsPerPixel_ = 32;
};
