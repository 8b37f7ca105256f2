// The last layer of every frame: a band of horizontal lines shaded from pale cyan at its foot
// toward dark red at its top, moving down one spacing a frame and starting again at the top.
#pragma once

#include "platform/win.h"

class CLineCurtain {
 public:
  CLineCurtain(int width, int height);
  virtual ~CLineCurtain() = default;

  // Draws every line and moves the band on by one spacing.
  void Draw(HDC context);

  int lineCount = 10;    // LineNum; below 1 nothing is drawn
  int position = 0;      // y of line 0, the lowest and brightest
  int lineSpacing = 10;  // LineDist, also the distance moved per frame
  int width;
  int height;
};
