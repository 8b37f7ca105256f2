/*
 * Lists monitor rectangles by asking RandR first and Xinerama only when that gives nothing, so an
 * empty list can mean absence or failure. Nothing is cached: the base from watchMonitors goes to
 * isMonitorChange with each event, and a true result calls for a new monitorsOf.
 */
#include "host/x11/XMonitors.h"

#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

namespace {

std::vector<MonitorArea> randrMonitors(Display* display, Window root) {
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  // XRRGetMonitors needs 1.5: version 1.4 ends here with an empty list, 2.0 passes.
  if (!XRRQueryExtension(display, &eventBase, &errorBase) ||
      !XRRQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 5))
    return {};
  int count = 0;
  XRRMonitorInfo* found = XRRGetMonitors(display, root, True, &count);
  std::vector<MonitorArea> monitors;
  for (int i = 0; found && i < count; ++i) {
    const XRRMonitorInfo& m = found[i];
    // Right and bottom are exclusive: x 1920 with width 1280 gives right 3200.
    monitors.push_back({{m.x, m.y, m.x + m.width, m.y + m.height}, m.primary != 0});
  }
  if (found) XRRFreeMonitors(found);
  return monitors;
}

std::vector<MonitorArea> xineramaMonitors(Display* display) {
  int eventBase = 0, errorBase = 0;
  if (!XineramaQueryExtension(display, &eventBase, &errorBase) || !XineramaIsActive(display))
    return {};
  int count = 0;
  XineramaScreenInfo* found = XineramaQueryScreens(display, &count);
  std::vector<MonitorArea> monitors;
  // Xinerama names no primary; its first screen is the one that desktops take for it.
  for (int i = 0; found && i < count; ++i) {
    const XineramaScreenInfo& s = found[i];
    monitors.push_back({{s.x_org, s.y_org, s.x_org + s.width, s.y_org + s.height}, i == 0});
  }
  if (found) XFree(found);
  return monitors;
}

}  // namespace

std::vector<MonitorArea> monitorsOf(Display* display, Window root) {
  std::vector<MonitorArea> monitors = randrMonitors(display, root);
  if (monitors.empty()) monitors = xineramaMonitors(display);
  return monitors;
}

int watchMonitors(Display* display, Window root) {
  int eventBase = 0, errorBase = 0;
  if (!XRRQueryExtension(display, &eventBase, &errorBase)) return -1;
  // CRTC and output changes both arrive as RRNotify, told apart by subtype, so isMonitorChange
  // needs just two event types.
  XRRSelectInput(display, root,
                 RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
  return eventBase;
}

bool isMonitorChange(XEvent& event, int randrEventBase) {
  // Without this, a base of -1 plus RRNotify (1) would match event type 0.
  if (randrEventBase < 0) return false;
  if (event.type == randrEventBase + RRScreenChangeNotify) {
    XRRUpdateConfiguration(&event);
    return true;
  }
  return event.type == randrEventBase + RRNotify;
}
