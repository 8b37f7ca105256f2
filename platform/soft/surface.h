// A rectangle of pixels that the software GDI draws into: 32-bit 0x00RRGGBB (the screen format),
// or monochrome, held one pixel per 32-bit word as 0x000000 (bit 0) or 0xFFFFFF (bit 1) so that
// every raster operation works on both kinds alike.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/soft/win_types.h"

using Pixel = std::uint32_t;

constexpr Pixel blackPixel = 0x000000;
constexpr Pixel whitePixel = 0xFFFFFF;

// COLORREF is 0x00BBGGRR; pixels are 0x00RRGGBB.
constexpr Pixel pixelFromColour(COLORREF colour) {
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}
constexpr COLORREF colourFromPixel(Pixel pixel) { return pixelFromColour(pixel); }

class Surface {
 public:
  Surface() = default;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // Owns its pixels, all black. Sizes below 1 give an empty surface that clips everything away.
  void allocate(int width, int height, int bitsPerPixel);
  // Draws into memory that someone else owns and keeps alive (a shared image of the X server).
  void attach(Pixel* pixels, int width, int height, int stride);

  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const { return stride_; }
  int bitsPerPixel() const { return bitsPerPixel_; }
  bool monochrome() const { return bitsPerPixel_ == 1; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }

  // The one place that addresses pixels.
  Pixel* row(int y) { return pixels_ + static_cast<std::ptrdiff_t>(y) * stride_; }
  const Pixel* row(int y) const { return pixels_ + static_cast<std::ptrdiff_t>(y) * stride_; }

  // The pixel that a GDI colour gives on this surface: itself, or on a monochrome surface the
  // nearer of black and white.
  Pixel pixelFor(COLORREF colour) const;

  // Clips `area` (right and bottom exclusive) to the surface; false when nothing is left.
  bool clip(RECT& area) const;

 private:
  std::vector<Pixel> storage_;
  Pixel* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  int bitsPerPixel_ = 32;
};

// Fills [left, right) of row y with one pixel value; the caller has clipped.
inline void fillSpan(Surface& surface, int y, int left, int right, Pixel pixel) {
  Pixel* p = surface.row(y);
  for (int x = left; x < right; ++x) p[x] = pixel;
}
