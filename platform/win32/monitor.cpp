#include "platform/monitor.h"

bool showsPrimaryMonitor(HWND window) {
  if (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) return true;
  // The monitor that holds most of the window, which a full-screen window covers exactly; the
  // window has its place by WM_CREATE.
  MONITORINFO info{};
  info.cbSize = sizeof info;
  const HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY);
  return !GetMonitorInfoA(monitor, &info) || (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
}
