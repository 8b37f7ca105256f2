// The Wayland screen-saver host: the saver on every output of a compositor, through GTK and, where
// the compositor has it, layer-shell. Each returns the exit code.
#pragma once

// Shows the saver until input closes it or SIGTERM or SIGINT ends it.
int runWaylandFullScreen();
// Stays in the background and shows the saver whenever the seat has been idle for `seconds`,
// until input or the seat's next use hides it again; SIGTERM and SIGINT end it.
int runWaylandIdle(int seconds);
