// A saver window that a Linux host shows: the GDI's window, with the host's own handling of the
// messages that the saver passes on to DefScreenSaverProc.
#pragma once

#include <string>

#include "platform/soft/user/window.h"

class HostWindow : public SoftWindow {
 public:
  // Called on the host's thread for each message that ScreenSaverProc leaves to the host.
  virtual void defaultHandling(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// Sends a saver window of a host its WM_CREATE. False, with the reason in `error`, when the saver
// refused the window because memory or threads ran short: the window then has no stage.
bool createSaverIn(SoftWindow& window, std::string& error);
