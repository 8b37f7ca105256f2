// One piece of the earth scene's horizon line: how long it runs and how thick it is.
#pragma once

class CGroundSegment {
 public:
  CGroundSegment(int penWidth, int length) : penWidth(penWidth), length(length) {}
  virtual ~CGroundSegment() = default;

  int penWidth;  // 3 to 7 pixels
  int length;    // 10 to 19 pixels
};
