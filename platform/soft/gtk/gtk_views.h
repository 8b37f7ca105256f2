// The GTK 3 views of the software dialog manager: dialogs and message boxes as windows on the
// X display.
#pragma once

// Opens the display and installs both views. `transientFor` is the X window that the dialogs
// stay above, 0 for none. False, with the reason on standard error, when GTK has no display.
bool installGtkViews(unsigned long transientFor);
