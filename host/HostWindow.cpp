// DefScreenSaverProc of the Linux hosts: the saver hands each message it leaves alone to the
// window that the host made, whichever host that is.
#include "host/HostWindow.h"

#include "platform/scrnsave.h"

LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto* host = dynamic_cast<HostWindow*>(SoftWindow::find(window)))
    host->defaultHandling(message, wParam, lParam);
  return 0;
}
