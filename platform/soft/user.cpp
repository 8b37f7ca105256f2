// The screen metrics of the software GDI's desktop.
#include "platform/soft/win_user.h"

#include <cstdio>

#include "platform/soft/window.h"

int GetSystemMetrics(int index) {
  const Surface& screen = desktopWindow().surface;
  switch (index) {
    case SM_CXSCREEN: return screen.width();
    case SM_CYSCREEN: return screen.height();
    default: return 0;
  }
}

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
  std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
  return IDOK;
}
