// Which monitor a saver window shows, as far as its stage needs to know.
#pragma once

#include "platform/win.h"

// Whether `window` shows the primary monitor, whose picture is the one a single screen shows: a
// full-screen window on it, a preview (which stands for the primary screen wherever it is
// shown) and a window that another program handed over. False for another monitor's window.
bool showsPrimaryMonitor(HWND window);
