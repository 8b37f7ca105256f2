#include "host/x11/XSaverParts.h"

#include <algorithm>

#include "host/HostWindow.h"
#include "host/MonitorLayout.h"
#include "platform/scrnsave.h"

CloseRule XSaverParts::closeRuleAt(POINT origin) const {
  // Each part's close rule reads its own coordinates, which start at its top-left.
  return CloseRule(shown.fullScreen, {cursorAtStart.x - origin.x, cursorAtStart.y - origin.y});
}

std::unique_ptr<XSaverWindow> XSaverParts::open(const RECT& part, std::size_t place,
                                                std::string& error) const {
  const POINT origin{part.left, part.top};
  std::unique_ptr<XSaverWindow> saver = XSaverWindow::open(
      shown.displayName, shown.window, shown.visual, origin, part.right - part.left,
      part.bottom - part.top, closeRuleAt(origin), shown.wake, error);
  if (!saver) return nullptr;
  saver->style = shown.style;
  saver->monitorPlace = static_cast<unsigned>(shown.monitorPlace + place);
  return saver;
}

bool XSaverParts::start(const std::vector<RECT>& parts, std::string& error) {
  // saverAreas puts the primary monitor's part first.
  for (const RECT& part : parts) {
    std::unique_ptr<XSaverWindow> saver = open(part, windows.size(), error);
    if (!saver) {
      windows.clear();
      return false;
    }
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

bool XSaverParts::follow(const std::vector<RECT>& parts, std::string& error) {
  const AreaChanges changes = areaChanges(shownAreas, parts);
  // Those that go first, so that their memory and threads are there for those that come.
  for (const std::size_t i : changes.closed) {
    ScreenSaverProc(windows[i]->handle(), WM_DESTROY, 0, 0);
    closedLost = closedLost || windows[i]->connectionLost();
    windows[i].reset();
  }
  // In the order of `parts`, the primary's first, as handle() takes them.
  std::vector<std::unique_ptr<XSaverWindow>> following(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::size_t from = changes.shownFrom[i];
    if (from == AreaChanges::opened) continue;
    following[i] = std::move(windows[from]);
    if (sameArea(shownAreas[from], parts[i])) continue;
    const POINT origin{parts[i].left, parts[i].top};
    following[i]->moveTo(origin);
    following[i]->closeRule = closeRuleAt(origin);
  }
  bool started = true;
  for (std::size_t i = 0; i < parts.size() && started; ++i) {
    if (following[i]) continue;
    following[i] = open(parts[i], i, error);
    started = following[i] && createSaverIn(*following[i], error);
    // A window that the saver refused has no stage, and its WM_DESTROY is harmless.
  }
  windows.clear();
  shownAreas.clear();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!following[i]) continue;
    windows.push_back(std::move(following[i]));
    shownAreas.push_back(parts[i]);
  }
  return started;
}

bool XSaverParts::stop() {
  bool framesLost = closedLost;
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

void XSaverParts::pointerPlacedAt(POINT cursor) {
  cursorAtStart = cursor;
  for (std::size_t i = 0; i < windows.size(); ++i)
    windows[i]->closeRule = closeRuleAt({shownAreas[i].left, shownAreas[i].top});
}

void XSaverParts::exposed() {
  for (const auto& saver : windows) saver->exposed();
}

bool XSaverParts::connectionLost() const {
  return std::ranges::any_of(windows, [](const auto& saver) { return saver->connectionLost(); });
}
