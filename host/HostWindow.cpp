// What the Linux hosts' saver windows share: the saver's start in them, and DefScreenSaverProc,
// to which the saver hands each message it leaves alone for the host that made the window.
#include "host/HostWindow.h"

#include "platform/scrnsave.h"

LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto* host = dynamic_cast<HostWindow*>(SoftWindow::find(window)))
    host->defaultHandling(message, wParam, lParam);
  return 0;
}

bool createSaverIn(SoftWindow& window, std::string& error) {
  if (ScreenSaverProc(window.handle(), WM_CREATE, 0, 0) != -1) return true;
  error = "memory or threads ran short for the saver's pictures and its render thread";
  return false;
}
