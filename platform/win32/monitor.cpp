#include "platform/monitor.h"

unsigned monitorPlaceOf(HWND window) {
  if (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) return 0;
  // The monitor that holds most of the window, which a full-screen window covers exactly; the
  // window has its place by WM_CREATE.
  MONITORINFO info{};
  info.cbSize = sizeof info;
  const HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY);
  // All the windows are this process's, which tells their starts apart by itself.
  return !GetMonitorInfoA(monitor, &info) || (info.dwFlags & MONITORINFOF_PRIMARY) != 0 ? 0 : 1;
}
