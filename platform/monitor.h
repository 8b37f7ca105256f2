// Which monitor a saver window shows, as far as its stage needs to know.
#pragma once

#include "platform/win.h"

// The place of the monitor that `window` shows among the monitors, 0 for the primary, whose
// picture is the one a single screen shows: a full-screen window on it, a preview (which stands
// for the primary screen wherever it is shown) and a window that another program handed over
// for no one monitor give 0. Another monitor's window gives 1 or more: its place where the host
// knows it, so that the windows of one monitor each that separate processes show tell theirs
// apart too.
unsigned monitorPlaceOf(HWND window);
