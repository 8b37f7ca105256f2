// The saver's random source: one generator state per thread, the classic C runtime's draw.
#pragma once

// Sets this thread's state to `seed`. A thread that was never seeded starts from 1.
void seedRandom(unsigned seed);

// Seeds this thread with the current calendar time in whole seconds, as the saver's threads do,
// plus `offset` (modulo 2^32), which sets a monitor's picture apart from the others'.
void seedRandomWithTime(unsigned offset = 0);

// One draw: state = state * 214013 + 2531011 (mod 2^32), yields (state >> 16) & 0x7FFF.
int randomValue();

// One draw taken modulo n, 0 to n - 1. For n <= 0 the draw is still made and 0 is returned,
// so a degenerate screen size can never divide by zero.
int random(int n);
