/*
 * Loads three fire pictures once, then each Draw call paints the one its frame counter selects and
 * advances that counter.
 */
#include "scenes/CBonfire.h"

#include "res/resource.h"

CBonfire::CBonfire(int right, int bottom, HWND window)
    : right(right), bottom(bottom), brightFrame(window), mediumFrame(window), darkFrame(window) {
  brightFrame.Load(IDB_BONFIRE_BRIGHT, RGB(255, 255, 255));
  mediumFrame.Load(IDB_BONFIRE_MEDIUM, RGB(255, 255, 255));
  darkFrame.Load(IDB_BONFIRE_DARK, RGB(255, 255, 255));
}

void CBonfire::Draw(HDC context) {
  // Bright, medium, dark, medium, each held framePeriod frames.
  const int c = frameCounter, p = framePeriod;
  // With framePeriod 2, counters 0-1 give bright, 2-3 medium, 4-5 dark and 6-7 medium.
  CMaskedBitmap* picture = c < p ? &brightFrame
                           : c < 2 * p ? &mediumFrame
                           : c < 3 * p ? &darkFrame
                           : c < 4 * p ? &mediumFrame
                                       : nullptr;
  if (picture) picture->Draw(right - picture->Width(), bottom - picture->Height(), context);
  frameCounter++;
  // Testing with >= also restarts a counter left beyond the cycle when framePeriod shrinks, after
  // one frame without a picture.
  if (frameCounter >= 4 * p) frameCounter = 0;
}
