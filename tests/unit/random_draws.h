// Counting the draws that a piece of code takes from this thread's random source.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/win.h"

// How many values `act` drew, up to `most`: the values that follow it are found in a fresh
// sequence from the same seed. -1 when it drew more.
template <class Act>
int drawsMadeBy(Act act, int most = 16) {
  constexpr unsigned seed = 20261222;
  constexpr int compared = 4;
  seedRandom(seed);
  act();
  std::vector<int> after;
  for (int i = 0; i < compared; ++i) after.push_back(randomValue());
  seedRandom(seed);
  std::vector<int> fresh;
  for (int i = 0; i < most + 1 + compared; ++i) fresh.push_back(randomValue());
  for (int draws = 0; draws <= most; ++draws)
    if (std::equal(after.begin(), after.end(), fresh.begin() + draws)) return draws;
  return -1;
}
