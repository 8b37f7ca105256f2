// The screen metrics of the software GDI's desktop.
#include "platform/soft/win_user.h"

#include "platform/soft/window.h"

int GetSystemMetrics(int index) {
  const Surface& screen = desktopWindow().surface;
  switch (index) {
    case SM_CXSCREEN: return screen.width();
    case SM_CYSCREEN: return screen.height();
    default: return 0;
  }
}
