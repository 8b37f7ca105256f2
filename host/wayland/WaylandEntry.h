// The choice between zof's two Linux hosts, made before the X11 host reads its command line.
#pragma once

#include <optional>

// Runs zof on Wayland when the environment or --wayland picks it for a mode the Wayland host
// has (/s, /p, --idle), and returns the exit code. Otherwise leaves in argv only what the X11
// host reads, lets the dialog's GTK use the display server that was picked, and returns nothing.
std::optional<int> runWaylandWhenChosen(int& argc, char** argv);
