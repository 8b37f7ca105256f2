// A bonfire flush with the bottom-right corner, flickering through three pictures of the same
// fire with flames in three shades of red.
#pragma once

#include "draw/CMaskedBitmap.h"
#include "platform/win.h"

class CBonfire {
 public:
  CBonfire(int right, int bottom, HWND window);
  virtual ~CBonfire() = default;

  // Draws the current picture and advances the flicker.
  void Draw(HDC context);

  int right;
  int bottom;
  int framePeriod = 1;  // frames each picture is held; the stage sets it from FireSpeed
  int frameCounter = 0;
  CMaskedBitmap brightFrame;
  CMaskedBitmap mediumFrame;
  CMaskedBitmap darkFrame;
};
