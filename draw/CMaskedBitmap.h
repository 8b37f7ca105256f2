// One bitmap resource made ready to draw with one colour left out: converted once into an image
// whose left-out pixels are black and a monochrome mask that is 1 exactly there, so that each
// draw is two block transfers.
#pragma once

#include "platform/win.h"

class CMaskedBitmap {
 public:
  // `window` gives the reference context for loading and owns the palette error message.
  explicit CMaskedBitmap(HWND window) : window(window) {}
  virtual ~CMaskedBitmap() { Release(); }
  CMaskedBitmap(const CMaskedBitmap&) = delete;
  CMaskedBitmap& operator=(const CMaskedBitmap&) = delete;

  // Builds palette, image and mask from bitmap resource `resource`; true when the picture's
  // pixels reached the image.
  bool Load(int resource, COLORREF transparent);
  // Draws the whole picture, or its top-left cx x cy part, with its top-left corner at (x, y),
  // leaving out the transparent colour. True when both transfers succeeded.
  bool Draw(int x, int y, HDC target) { return Draw(x, y, width, height, target); }
  bool Draw(int x, int y, int cx, int cy, HDC target);

  int Width() const { return width; }
  int Height() const { return height; }
  int HalfHeight() const { return height / 2; }

  int colourCount = 0;
  HPALETTE palette = nullptr;
  const BITMAPINFOHEADER* dib = nullptr;  // the resource's data, used in place
  int width = 0;
  int height = 0;
  HBITMAP imageBitmap = nullptr;
  HDC imageDC = nullptr;
  HBITMAP maskBitmap = nullptr;
  HDC maskDC = nullptr;
  COLORREF transparentColour;
  HWND window;

 private:
  bool LoadDib(int resource);
  bool PaintDib(int x, int y, HDC target) { return PaintDib(x, y, width, height, target); }
  bool PaintDib(int x, int y, int cx, int cy, HDC target);
  void Release();
};
