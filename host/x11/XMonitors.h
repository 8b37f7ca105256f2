// The monitors of an X screen, as the server reports them: RandR's monitors where it has them
// (RandR 1.5), else Xinerama's screens; none where neither extension answers.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "host/MonitorLayout.h"

// In the root window's coordinates.
std::vector<MonitorArea> monitorsOf(Display* display, Window root);

// Asks for the events that tell of monitors that came, went or changed, on `root`; the base
// of RandR's events for isMonitorChange, or -1 without RandR.
int watchMonitors(Display* display, Window root);
// True for an event after which the monitors must be asked for again; takes RandR's notice of a
// new screen size into Xlib's view of the screen.
bool isMonitorChange(XEvent& event, int randrEventBase);
