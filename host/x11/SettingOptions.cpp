#include "host/x11/SettingOptions.h"

// No setting has an option yet, so every name is unknown; the settings' own table takes over
// here once each of its rows carries its option.
bool applySettingOptions(const std::vector<NamedValue>& options, std::string& error) {
  if (options.empty()) return true;
  error = "unknown option " + options.front().name + " (zof --help lists the options)";
  return false;
}
