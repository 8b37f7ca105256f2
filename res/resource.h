// Numeric ids of Zof's resources, shared by zof.rc and the code that loads them. The icon is
// named ID_APP by its name, not a number, so it has no entry here.
#pragma once

// The saver's display name and its configuration dialog, as the screen-saver host loads them.
#include "platform/scrnsave.h"
