// Background 2: black sky with grey stars that fade in and out together and move while dark,
// a planet in the top-left corner and a winged visitor in the bottom-right corner.
#pragma once

#include <vector>

#include "draw/CMaskedBitmap.h"
#include "platform/win.h"
#include "scenes/StarPoint.h"

class CSpaceScene {
 public:
  CSpaceScene(int width, int height, HWND window);
  virtual ~CSpaceScene() = default;

  // Draws one whole frame of the background and advances the twinkle.
  void Draw(HDC context);

  int width;
  int height;
  int starCount = 10;
  int twinkleSpeed = 10;  // frames in the rising half of the twinkle
  int twinkleCounter = 0;
  std::vector<StarPoint> stars;  // sized by the stage's settings, never while drawing
  CMaskedBitmap planet;
  CMaskedBitmap visitor;
};
