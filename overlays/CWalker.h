// A chick that enters at the left edge, walks right with an irregular gait while wandering up
// and down, and starts again at the left once past the right edge.
#pragma once

#include <memory>
#include <vector>

#include "draw/CMaskedBitmap.h"
#include "platform/win.h"

class CWalker {
 public:
  CWalker(int width, int height, HWND window);
  virtual ~CWalker();

  // Draws a randomly picked pose, then moves by the pose's index to the right and by -2 to 2
  // pixels up or down: two random draws a frame.
  void Draw(HDC context);

  int width;
  int height;
  int x = 0;
  int y;
  std::vector<std::unique_ptr<CMaskedBitmap>> frames;  // the four poses, IDB_CHICK_1 to IDB_CHICK_4
};
