#include "overlays/CWalker.h"

#include "res/resource.h"

CWalker::CWalker(int width, int height, HWND window)
    : width(width), height(height), y(height / 2), frames(4) {
  for (auto& frame : frames) frame = std::make_unique<CMaskedBitmap>(window);
  const int poses[] = {IDB_CHICK_1, IDB_CHICK_2, IDB_CHICK_3, IDB_CHICK_4};
  for (int i = 0; i < 4; ++i) frames[i]->Load(poses[i], RGB(255, 255, 255));
  x = -frames[0]->Width();
}

CWalker::~CWalker() {
  for (auto& frame : frames) frame.reset();
  frames.clear();
}

void CWalker::Draw(HDC context) {
  const int index = random(4);
  CMaskedBitmap& frame = *frames[index];
  frame.Draw(x, y, context);
  x += index;
  y += random(5) - 2;
  // At most half the chick leaves the top or the bottom. A pose that failed to load has no
  // size, and then the clamp is the screen itself.
  const int half = frame.HalfHeight();
  if (y < -half) {
    y = -half;
  } else if (y > height - half) {
    y = height - half;
  }
  if (x > width) x = -frame.Width();
}
