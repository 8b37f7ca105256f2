#include "scenes/CEarthScene.h"

#include <algorithm>

#include "draw/DrawingStep.h"
#include "res/resource.h"
#include "scenes/Twinkle.h"

namespace {

constexpr COLORREF sky = 0x00501E00;     // R, G, B 0, 30, 80
constexpr COLORREF ground = 0x0000003C;  // R, G, B 60, 0, 0

}  // namespace

CEarthScene::CEarthScene(int width, int height, HWND window)
    : width(width), height(height), wall(window) {
  // Pieces until the line reaches strictly past the right edge; at least one.
  int total = 0;
  do {
    const int length = random(10) + 10;
    const int penWidth = random(5) + 3;
    horizon.emplace_back(penWidth, length);
    total += length;
  } while (total <= width);
  stars.resize(starCount);
  wall.Load(IDB_WALL, RGB(255, 255, 255));
}

void CEarthScene::Draw(HDC context) {
  const int midY = height / 2;
  {
    PenAndBrush step(context, 1, sky, sky);
    Rectangle(context, 0, 0, width, midY);
  }
  {
    PenAndBrush step(context, 1, ground, ground);
    Rectangle(context, 0, midY, width, height);
  }
  // Each piece starts where the last ended, so the line is one with changing thickness.
  MoveToEx(context, 0, midY, nullptr);
  int x = 0;
  for (const CGroundSegment& segment : horizon) {
    x += segment.length;
    SelectedPen pen(context, segment.penWidth, RGB(0, 0, 0));
    LineTo(context, x, midY);
  }

  const int count = std::min<int>(starCount, static_cast<int>(stars.size()));
  if (twinkleCounter == 0) {
    // Stars stay ten rows above the horizon. A screen under 22 rows leaves no band, and
    // random(0) gives row 0 rather than dividing by zero.
    const int band = midY - 10;
    for (int i = 0; i < count; ++i) {
      stars[i].x = random(width);
      stars[i].y = random(band);
    }
  }
  const int level = twinkleLevel(twinkleCounter, twinkleSpeed);
  {
    // Level 0 is the sky's own colour, in which the stars move unseen.
    const COLORREF star = RGB(level & 0xFF, std::min(level + 30, 255), std::min(level + 80, 255));
    PenAndBrush step(context, 1, star, star);
    for (int i = 0; i < count; ++i) {
      Ellipse(context, stars[i].x - 2, stars[i].y - 2, stars[i].x + 2, stars[i].y + 2);
    }
  }
  twinkleCounter = nextTwinkle(twinkleCounter, twinkleSpeed);
  wall.Draw(width - width / 5 - wall.Width(), height - height / 5 - wall.Height(), context);
}
