#include "platform/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>
#include <vector>

namespace {

// The classic C runtime's first draws after srand(1); pictures made with a fixed seed depend on
// this exact sequence.
const std::vector<int> seedOneSequence = {41, 18467, 6334, 26500, 19169};

std::vector<int> draws(size_t count) {
  std::vector<int> values;
  for (size_t i = 0; i < count; ++i) values.push_back(randomValue());
  return values;
}

TEST(Random, SeedOneGivesTheRuntimeSequence) {
  seedRandom(1);
  EXPECT_EQ(draws(seedOneSequence.size()), seedOneSequence);
}

TEST(Random, ReseedingRestartsTheSequence) {
  seedRandom(12345);
  const std::vector<int> first = draws(8);
  seedRandom(12345);
  EXPECT_EQ(draws(8), first);
}

TEST(Random, EachThreadHasItsOwnStateStartingAtOne) {
  seedRandom(1);
  EXPECT_EQ(randomValue(), seedOneSequence[0]);

  // A new thread starts from the default state and its draws leave this thread's state alone.
  std::vector<int> other;
  std::thread([&other] {
    other = draws(seedOneSequence.size());
    seedRandom(999);
    randomValue();
  }).join();

  EXPECT_EQ(other, seedOneSequence);
  EXPECT_EQ(randomValue(), seedOneSequence[1]);
}

TEST(Random, RangeIsTheDrawModuloN) {
  struct Case {
    const char* name;
    int n;
    int expected;  // first draw after seed 1 (41) taken modulo n, or 0 when n <= 0
  };
  const Case cases[] = {
      {"one always gives zero", 1, 0},
      {"small range", 10, 1},
      {"range larger than the draw", 100000, 41},
      {"zero range gives zero", 0, 0},
      {"negative range gives zero", -5, 0},
      {"most negative range gives zero", INT_MIN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seedRandom(1);
    EXPECT_EQ(random(c.n), c.expected);
    // Every call draws, whatever n is, so the sequence after it is the same for all cases.
    EXPECT_EQ(randomValue(), seedOneSequence[1]);
  }
}

}  // namespace
