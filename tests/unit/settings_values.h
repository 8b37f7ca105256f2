// The nine settings as one array, for tests that state whole sets of values in a table.
#pragma once

#include <array>
#include <cstddef>

#include "settings/CSaverSettings.h"
#include "settings/SettingsTable.h"

// In the table's order, which is the fields' declaration order: LineNum, LineDist, CircleNum,
// BackType, StarSpeed, StarNum, FireSpeed, GStarSpeed, GStarNum.
using Values = std::array<int, 9>;
// What a first start shows, stated here apart from the table so that a wrong default shows.
inline constexpr Values defaults = {10, 10, 5, 4, 2, 10, 2, 2, 10};

inline Values valuesOf(const CSaverSettings& s) {
  Values values{};
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = s.*settingsTable()[i].field;
  return values;
}

inline CSaverSettings withValues(const Values& values) {
  CSaverSettings s;
  for (std::size_t i = 0; i < values.size(); ++i) s.*settingsTable()[i].field = values[i];
  return s;
}
