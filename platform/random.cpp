#include "platform/random.h"

#include <ctime>

namespace {

// Each thread draws its own sequence, so the render thread's pictures never depend on how often
// the user-interface thread happens to draw.
thread_local unsigned state = 1;

}  // namespace

void seedRandom(unsigned seed) { state = seed; }

void seedRandomWithTime(unsigned offset) {
  seedRandom(static_cast<unsigned>(std::time(nullptr)) + offset);
}

int randomValue() {
  // Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus.
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7FFFu);
}

int random(int n) {
  const int value = randomValue();
  return n > 0 ? value % n : 0;
}
