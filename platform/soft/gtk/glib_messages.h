// GLib's log as zof writes it, for the whole process, whichever of GTK's displays it opens.
#pragma once

// A look at one message of GLib's before it is written: true when it was told in zof's own
// words, or needs no telling, so that GLib's text is left out.
using GLibMessageFilter = bool (*)(const char* domain, const char* text);

// From the first call on: a fatal error, after which GLib would end the process with a trap
// (a failed allocation, or a thread or pipe that it could not make), is told as one line of
// zof's and ends the process with exit code 1; `filter`, when given, sees each other message
// first. Call before GTK starts; a later call only sets the filter when one is given.
void routeGLibMessages(GLibMessageFilter filter = nullptr);
