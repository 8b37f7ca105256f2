// A disc that grows at a random place, is overgrown by a second disc of other colours, and
// shrinks away, then starts again elsewhere with a new size, speed and colours.
#pragma once

#include "platform/win.h"

class CPulseCircle {
 public:
  CPulseCircle(int width, int height);
  virtual ~CPulseCircle() = default;

  // Draws the current state and advances the counter; a new cycle's eleven random draws come
  // first when the counter is 0.
  void Draw(HDC context);

  int width;
  int height;
  int counter = 0;  // frame within the cycle, 0 to 3 x steps
  int centerX = 0;
  int centerY = 0;
  COLORREF secondFill = 0;
  COLORREF firstFill = 0;
  COLORREF secondOutline = 0;
  COLORREF firstOutline = 0;
  int steps = 0;       // frames of growth, 5 to 9
  int radiusStep = 0;  // pixels of radius per frame, 1 to 3
};
