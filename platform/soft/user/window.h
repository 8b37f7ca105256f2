// A window as the software GDI sees it: a client area to draw into, and a hook that shows what
// was drawn. The memory windows of the renderer and the tests are plain SoftWindows; a host
// derives its own to put the pixels on a screen.
#pragma once

#include "platform/soft/gdi/surface.h"
#include "platform/soft/types.h"

class SoftWindow {
 public:
  // Registers the window, so that its handle is valid until the object is destroyed.
  SoftWindow();
  virtual ~SoftWindow();
  SoftWindow(const SoftWindow&) = delete;
  SoftWindow& operator=(const SoftWindow&) = delete;

  HWND handle() { return reinterpret_cast<HWND>(this); }
  // The live window behind `window`, or null for a handle that names none.
  static SoftWindow* find(HWND window);

  // Called after a transfer or shape has changed the client area, with what changed, on the
  // window and not empty. Memory holds the copies, and need not hold the fills.
  virtual void drawn(const ShownChanges& changes);

  Surface surface;
  // What GetWindowLongPtrA(GWL_STYLE) gives: WS_CHILD marks a preview, whose stage takes the
  // screen's size rather than the window's.
  DWORD style = 0;
  // What monitorPlaceOf gives: 0 but for the window of a monitor other than the primary one,
  // whose picture then starts from a random state of its own.
  unsigned monitorPlace = 0;
};

// The window behind GetDesktopWindow(): a black surface of the screen's size.
SoftWindow& desktopWindow();
