// The X11 host as zof's front door (host/zof) calls it, without Xlib in sight.
#pragma once

#include "host/zof/ZofCommand.h"

// Carries out a command that can run on the X display that DISPLAY names: makes or borrows the
// saver window, or shows the dialog above the X window given. The exit code.
int runOnX11(const ZofCommand& command);
