// A window's drawing context for one step: got on construction, released on destruction.
#pragma once

#include "platform/win.h"

class WindowDC {
 public:
  explicit WindowDC(HWND window) : window(window), dc(GetDC(window)) {}
  ~WindowDC() {
    if (dc) ReleaseDC(window, dc);
  }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;

  operator HDC() const { return dc; }

 private:
  HWND window;
  HDC dc;
};
