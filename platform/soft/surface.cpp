/*
 * Sizes a pixel surface over its own storage or borrowed memory, maps colours to its format and
 * clips rectangles to its bounds.
 */
#include "platform/soft/surface.h"

#include <algorithm>

void Surface::allocate(int width, int height, int bitsPerPixel) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  stride_ = width_;
  bitsPerPixel_ = bitsPerPixel;
  // Widening before the multiplication keeps large sizes from overflowing int.
  storage_.assign(static_cast<std::size_t>(width_) * height_, blackPixel);
  pixels_ = storage_.data();
}

void Surface::attach(Pixel* pixels, int width, int height, int stride) {
  storage_.clear();
  storage_.shrink_to_fit();
  pixels_ = pixels;
  width_ = width;
  height_ = height;
  stride_ = stride;
  bitsPerPixel_ = 32;
}

Pixel Surface::pixelFor(COLORREF colour) const {
  if (!monochrome()) return pixelFromColour(colour);
  // Nearer to white than to black in RGB distance.
  const int sum = GetRValue(colour) + GetGValue(colour) + GetBValue(colour);
  // The channel sums run from 0 to 765, so 382 gives black and 383 white.
  return sum >= 383 ? whitePixel : blackPixel;
}

bool Surface::clip(RECT& area) const {
  area.left = std::max<LONG>(area.left, 0);
  area.top = std::max<LONG>(area.top, 0);
  area.right = std::min<LONG>(area.right, width_);
  area.bottom = std::min<LONG>(area.bottom, height_);
  // `area` has been changed even when the result is false.
  return area.left < area.right && area.top < area.bottom;
}
