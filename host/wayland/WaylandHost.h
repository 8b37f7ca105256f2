// The Wayland screen-saver host: the saver on every output of a compositor, through GTK and, where
// the compositor has it, layer-shell, as zof's front door (host/zof) calls it. Each returns the
// exit code.
#pragma once

#include "host/zof/ZofCommand.h"

// Carries out a command that can run on the compositor that WAYLAND_DISPLAY names: full screen,
// on the desktop for --root, or the dialog; the modes that draw into an X window are refused.
int runOnWayland(const ZofCommand& command);

// From now on, the end of the compositor's connection, which GDK answers by ending the process
// with exit code 1, is told on standard error as one line of zof's. Once, before GTK starts.
void sayWhenTheCompositorIsLost();
// Once GTK is up: from then on, the compositor's closing the connection ends the process with 1
// and that line, whatever GTK is doing. GDK waits for some replies in loops of its own that never
// see the end (showing a window waits so for its first configure), and would wait for ever. Does
// nothing where GTK runs on X11.
void endWhenTheCompositorHangsUp();
// Shows the saver over everything until input closes it or SIGTERM or SIGINT ends it.
int runWaylandFullScreen();
// Shows the saver as the desktop's background, under every window and without taking input, as
// xscreensaver's --root draws on the root window, until SIGTERM or SIGINT ends it.
int runWaylandOnDesktop();
// Stays in the background and shows the saver whenever the seat has been idle for `seconds`,
// until input or the seat's next use hides it again; SIGTERM and SIGINT end it.
int runWaylandIdle(int seconds);
