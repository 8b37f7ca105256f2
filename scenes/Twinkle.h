// The fade that the stars of the space and earth scenes share: up from 0 in twinkleSpeed steps
// to exactly 255, then down again, 2 x twinkleSpeed + 1 frames in all.
#pragma once

// The level at position `counter` of a cycle whose rising half lasts `speed` frames.
inline int twinkleLevel(int counter, int speed) {
  const int step = 255 / speed;
  return counter < speed ? counter * step : 255 - (counter - speed) * step;
}

// The counter of the next frame.
inline int nextTwinkle(int counter, int speed) { return counter < 2 * speed ? counter + 1 : 0; }

// The stage's speeds: setting 1 is the fastest twinkle, anything but 1 or 2 the slowest.
inline int twinkleSpeedFor(int setting) { return setting == 1 ? 10 : setting == 2 ? 20 : 30; }
