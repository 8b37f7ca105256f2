// Background 3: night over open ground. Dark blue sky, dark red-brown ground, a black horizon of
// uneven thickness, stars that fade in from the sky's colour and a wooden wall with a figure.
#pragma once

#include <vector>

#include "draw/CMaskedBitmap.h"
#include "platform/win.h"
#include "scenes/CGroundSegment.h"
#include "scenes/StarPoint.h"

class CEarthScene {
 public:
  // Builds the horizon from this thread's random source.
  CEarthScene(int width, int height, HWND window);
  virtual ~CEarthScene() = default;

  // Draws one whole frame of the background and advances the twinkle.
  void Draw(HDC context);

  int width;
  int height;
  int starCount = 200;
  int twinkleSpeed = 10;
  int twinkleCounter = 0;
  std::vector<CGroundSegment> horizon;  // left to right; longer in all than the screen is wide
  std::vector<StarPoint> stars;
  CMaskedBitmap wall;
};
