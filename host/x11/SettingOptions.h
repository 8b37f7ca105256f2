// The one place where zof's command line meets the saver's settings: every option that no mode
// claims ("--name value") comes here, to set a setting for this run.
#pragma once

#include <string>
#include <vector>

#include "host/x11/XCommandLine.h"

// Applies the options in order. False, with one line in `error` (without the program's name),
// for the first option that names no setting or whose value the setting cannot take.
bool applySettingOptions(const std::vector<NamedValue>& options, std::string& error);
