// The Wayland screen-saver host: the saver on every output of a compositor, through GTK and, where
// the compositor has it, layer-shell, as zof's front door (host/zof) calls it. Each returns the
// exit code.
#pragma once

#include "host/zof/ZofCommand.h"

// Carries out a command that can run on the compositor that WAYLAND_DISPLAY names: the saver over
// everything until input closes it or SIGTERM or SIGINT ends it; for --root, the saver as the
// desktop's background, under every window and without taking input, as xscreensaver's --root
// draws on the root window, until a signal ends it; or the dialog. The modes that draw into an X
// window are refused.
int runOnWayland(const ZofCommand& command);

// Stays in the background and shows the saver whenever the seat has been idle for `seconds`,
// until input or the seat's next use hides it again; SIGTERM and SIGINT end it.
int runWaylandIdle(int seconds);
