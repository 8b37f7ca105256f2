// The position of one star in frame pixels.
#pragma once

#include <cstdint>

struct StarPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};
