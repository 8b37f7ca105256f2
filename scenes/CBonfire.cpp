#include "scenes/CBonfire.h"

CBonfire::CBonfire(int right, int bottom, HWND window)
    : right(right), bottom(bottom), brightFrame(window), mediumFrame(window), darkFrame(window) {
  brightFrame.Load(101, RGB(255, 255, 255));
  mediumFrame.Load(102, RGB(255, 255, 255));
  darkFrame.Load(103, RGB(255, 255, 255));
}

void CBonfire::Draw(HDC context) {
  // Bright, medium, dark, medium, each held framePeriod frames.
  const int c = frameCounter, p = framePeriod;
  CMaskedBitmap* picture = c < p ? &brightFrame
                           : c < 2 * p ? &mediumFrame
                           : c < 3 * p ? &darkFrame
                           : c < 4 * p ? &mediumFrame
                                       : nullptr;
  if (picture) picture->Draw(right - picture->Width(), bottom - picture->Height(), context);
  frameCounter++;
  if (frameCounter >= 4 * p) frameCounter = 0;
}
