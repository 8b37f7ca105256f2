// The nine settings as one array, for tests that state whole sets of values in a table.
#pragma once

#include <array>

#include "settings/CSaverSettings.h"

// In declaration order: LineNum, LineDist, CircleNum, BackType, StarSpeed, StarNum, FireSpeed,
// GStarSpeed, GStarNum.
using Values = std::array<int, 9>;
inline constexpr Values defaults = {10, 10, 5, 4, 2, 10, 2, 2, 10};

inline Values valuesOf(const CSaverSettings& s) {
  return {s.LineNum, s.LineDist,  s.CircleNum,  s.BackType, s.StarSpeed,
          s.StarNum, s.FireSpeed, s.GStarSpeed, s.GStarNum};
}
