/*
 * Sets up a surface's pixels, owned or borrowed, and turns GDI colours into them.
 */
#include "platform/soft/gdi/surface.h"

void Surface::allocate(int width, int height, int bitsPerPixel) {
  bitsPerPixel_ = bitsPerPixel;
  rows_.allocate(width, height);
  // Takes its height from the rows, so they must be allocated first.
  ellipses_.reserve(rows_.height());
}

void Surface::attach(Pixel* pixels, int width, int height, int stride) {
  bitsPerPixel_ = 32;
  rows_.attach(pixels, width, height, stride);
  ellipses_.reserve(rows_.height());
}

Pixel Surface::pixelFor(COLORREF colour) const {
  if (!monochrome()) return pixelFromColour(colour);
  // Nearer to white than to black in RGB distance.
  const int sum = GetRValue(colour) + GetGValue(colour) + GetBValue(colour);
  // The distances tie at 382.5, half of 765: yellow (510) gives white, pure red (255) black.
  return sum >= 383 ? whitePixel : blackPixel;
}
