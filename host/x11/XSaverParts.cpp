#include "host/x11/XSaverParts.h"

#include <algorithm>

#include "host/HostWindow.h"
#include "host/MonitorLayout.h"
#include "platform/scrnsave.h"

bool XSaverParts::start(const std::vector<RECT>& parts, std::string& error) {
  for (const RECT& part : parts) {
    const POINT origin{part.left, part.top};
    // Each part's close rule reads its own coordinates, which start at its top-left.
    const POINT cursor{shown.cursorAtStart.x - origin.x, shown.cursorAtStart.y - origin.y};
    std::unique_ptr<XSaverWindow> saver = XSaverWindow::open(
        shown.displayName, shown.window, shown.visual, origin, part.right - part.left,
        part.bottom - part.top, CloseRule(shown.fullScreen, cursor), shown.wake, error);
    if (!saver) {
      windows.clear();
      return false;
    }
    saver->style = shown.style;
    windows.push_back(std::move(saver));
  }
  shownAreas = parts;
  for (const auto& saver : windows) {
    if (!createSaverIn(*saver, error)) {
      // WM_DESTROY is harmless to the parts whose WM_CREATE did not come or did not take.
      stop();
      return false;
    }
  }
  return true;
}

bool XSaverParts::stop() {
  bool framesLost = false;
  for (const auto& saver : windows) {
    ScreenSaverProc(saver->handle(), WM_DESTROY, 0, 0);
    framesLost = framesLost || saver->connectionLost();
  }
  windows.clear();
  shownAreas.clear();
  return framesLost;
}

bool XSaverParts::handle(const WindowMessage& message, POINT where) {
  if (windows.empty()) return false;
  const std::size_t index = areaAt(shownAreas, where);
  const RECT& area = shownAreas[index];
  LPARAM lParam = message.lParam;
  if (message.message >= WM_MOUSEMOVE && message.message <= WM_MBUTTONDOWN)
    lParam = MAKELPARAM(where.x - area.left, where.y - area.top);
  XSaverWindow& saver = *windows[index];
  ScreenSaverProc(saver.handle(), message.message, message.wParam, lParam);
  return saver.closeRequested;
}

void XSaverParts::exposed() {
  for (const auto& saver : windows) saver->exposed();
}

bool XSaverParts::connectionLost() const {
  return std::ranges::any_of(windows, [](const auto& saver) { return saver->connectionLost(); });
}
