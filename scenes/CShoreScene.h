// Background 1: dark land, three concentric ellipses about the top-left corner whose blue fill
// brightens and darkens in waves travelling outward, and a bonfire in the bottom-right corner.
#pragma once

#include "platform/win.h"
#include "scenes/CBonfire.h"

class CShoreScene {
 public:
  CShoreScene(int width, int height, HWND window);
  virtual ~CShoreScene() = default;

  // Draws one whole frame of the background and advances the waves and the bonfire.
  void Draw(HDC context);

  CBonfire bonfire;
  int width;
  int height;
  int innerPhase = 0;
  int middlePhase = -50;  // 10 frames behind the inner ellipse
  int outerPhase = -100;  // 20 frames behind
  int phaseStep = 5;
};
