#include "scenes/CSpaceScene.h"

#include <algorithm>

#include "draw/DrawingStep.h"
#include "res/resource.h"
#include "scenes/Twinkle.h"

CSpaceScene::CSpaceScene(int width, int height, HWND window)
    : width(width), height(height), planet(window), visitor(window) {
  planet.Load(IDB_PLANET, RGB(255, 255, 255));
  visitor.Load(IDB_VISITOR, RGB(255, 255, 255));
}

void CSpaceScene::Draw(HDC context) {
  {
    PenAndBrush step(context, 1, RGB(0, 0, 0), RGB(0, 0, 0));
    Rectangle(context, 0, 0, width, height);
  }
  // Never more stars than the array holds, whatever a caller left in starCount.
  const int count = std::min<int>(starCount, static_cast<int>(stars.size()));
  // Placed in the frame whose level is 0, black on black: a star never visibly jumps.
  if (twinkleCounter == 0) {
    for (int i = 0; i < count; ++i) {
      stars[i].x = random(width);
      stars[i].y = random(height);
    }
  }
  const int level = twinkleLevel(twinkleCounter, twinkleSpeed) & 0xFF;
  {
    const COLORREF grey = RGB(level, level, level);
    PenAndBrush step(context, 1, grey, grey);
    for (int i = 0; i < count; ++i) {
      Ellipse(context, stars[i].x - 2, stars[i].y - 2, stars[i].x + 2, stars[i].y + 2);
    }
  }
  twinkleCounter = nextTwinkle(twinkleCounter, twinkleSpeed);
  planet.Draw(0, 0, context);
  visitor.Draw(width - visitor.Width(), height - visitor.Height(), context);
}
