#include "host/x11/XHost.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/ExitCode.h"
#include "host/MonitorLayout.h"
#include "host/x11/XErrors.h"
#include "host/x11/XMonitors.h"
#include "host/x11/XRules.h"
#include "host/x11/XSaverParts.h"
#include "host/x11/XSaverWindow.h"
#include "host/x11/XVisuals.h"
#include "platform/scrnsave.h"
#include "platform/soft/screen.h"

namespace {

// What the process ends with when the X server goes away under it, as the dialog's GTK does;
// the process's handler of lost connections has said so.
constexpr int displayLost = exitCode::failed;

// The owner of this selection is the saver window running full screen on the display.
constexpr const char* fullScreenSelection = "_ZOF_FULL_SCREEN_SAVER";

// SIGTERM, SIGINT and SIGHUP only write a byte here, and so does the loss of a connection to the X
// server on whichever thread meets it, so that the stop sequence runs on the UI thread, between
// two events, and never inside Xlib or the saver.
int stopPipe[2] = {-1, -1};

void onSignal(int) {
  const int saved = errno;
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = write(stopPipe[1], &byte, 1);
  errno = saved;
}

// A hang-up, as of the terminal that started zof, ends it as TERM does, so that --root still
// gives the root its background back.
bool catchStopSignals() {
  if (pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction action{};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP})
    if (sigaction(signal, &action, nullptr) != 0) return false;
  return true;
}

struct Connection {
  Connection() : display(XOpenDisplay(nullptr)), openError(errno) {
    if (display) loss.emplace(display, stopPipe[1]);
  }
  // A lost connection is left to the end of the process, as the saver windows leave theirs: the
  // close hooks of the extensions asked on it (RandR, Xinerama) would read what the loss left
  // half set up.
  ~Connection() {
    if (display && !lost()) XCloseDisplay(display);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool lost() const { return loss && loss->happened(); }

  Display* display;
  int openError;  // errno as XOpenDisplay left it
  std::optional<XConnectionLoss> loss;
};

Cursor blankCursor(Display* display, Window window) {
  const char nothing = 0;
  Pixmap pixmap = XCreateBitmapFromData(display, window, &nothing, 1, 1);
  XColor black{};
  Cursor cursor = XCreatePixmapCursor(display, pixmap, pixmap, &black, &black, 0, 0);
  XFreePixmap(display, pixmap);
  return cursor;
}

bool grabKeyboard(Display* display, Window window) {
  return XGrabKeyboard(display, window, True, GrabModeAsync, GrabModeAsync, CurrentTime) ==
         GrabSuccess;
}

bool grabPointer(Display* display, Window window, Cursor cursor) {
  return XGrabPointer(display, window, True, ButtonPressMask | PointerMotionMask, GrabModeAsync,
                      GrabModeAsync, None, cursor, CurrentTime) == GrabSuccess;
}

// Another client may hold a grab for a moment (a menu being closed); a second is long enough to
// outwait it. A saver that showed without both grabs could not be closed by the user, since the
// other client would take the keys and the moves, so what is still held by another then ends it
// before it covers the screen; null once both are ours.
const char* grabInput(Display* display, Window window, Cursor cursor) {
  constexpr auto pause = std::chrono::milliseconds(50);
  bool keyboard = false;
  bool pointer = false;
  for (int attempt = 0; attempt < 20 && !(keyboard && pointer); ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(pause);
    if (!keyboard) keyboard = grabKeyboard(display, window);
    if (!pointer) pointer = grabPointer(display, window, cursor);
  }
  if (keyboard && pointer) return nullptr;
  return !keyboard && !pointer ? "keyboard and the pointer are" : !keyboard ? "keyboard is"
                                                                            : "pointer is";
}

// Takes the selection that names the running full-screen saver for `window`, unless another
// saver holds it. The check and the taking are one step under a grab of the server: without
// it, savers started together all find no owner, and each sees itself as the owner after
// taking it. The owner found instead, or None once this window holds it.
Window takeSelection(Display* display, Atom selection, Window window) {
  XGrabServer(display);
  Window owner = XGetSelectionOwner(display, selection);
  if (owner == None) XSetSelectionOwner(display, selection, window, CurrentTime);
  XUngrabServer(display);
  XSync(display, False);
  return owner;
}

POINT cursorPosition(Display* display, Window window) {
  Window root, child;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned buttons;
  XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &buttons);
  return {x, y};
}

// Filled by name, each mode saying only what is true of it.
struct Placement {
  Window window;
  XWindowAttributes attributes{};
  bool fullScreen = false;  // input closes the saver
  POINT cursorAtStart{};  // in the window's coordinates
  bool ours = false;  // made by us and destroyed by us; xscreensaver's window is left as it was
  // The window covers the X screen (full screen, the root): it shows a picture of its own in
  // each monitor's part of it, and follows the monitors as they come and go.
  bool spansMonitors = false;
  // WS_CHILD for the preview, whose stage has the primary screen's size, else 0.
  DWORD style = 0;
  // The place among the monitors of the one monitor that a window of another program covers
  // exactly, so that its picture starts from a random state of its own, else 0.
  std::size_t monitorPlace = 0;
};

// The parts of the window that saver windows cover: each monitor's, or the whole window.
std::vector<RECT> partsOf(Display* display, const Placement& placement) {
  const RECT whole{0, 0, placement.attributes.width, placement.attributes.height};
  if (!placement.spansMonitors) return {whole};
  return saverAreas(monitorsOf(display, RootWindowOfScreen(placement.attributes.screen)), whole);
}

// Where an input event happened, in the window's coordinates.
POINT eventPoint(const XEvent& event) {
  switch (event.type) {
    case ButtonPress: return {event.xbutton.x, event.xbutton.y};
    case MotionNotify: return {event.xmotion.x, event.xmotion.y};
    default: return {0, 0};
  }
}

// Runs the saver in `placement.window`, each of its parts from WM_CREATE to WM_DESTROY.
int runSaver(const Connection& connection, Placement& placement) {
  Display* display = connection.display;
  if (connection.lost()) return displayLost;
  const Window root = RootWindowOfScreen(placement.attributes.screen);
  const int randrEvents = placement.spansMonitors ? watchMonitors(display, root) : -1;
  if (placement.spansMonitors && placement.window != root)
    XSelectInput(display, root, StructureNotifyMask);
  std::string error;
  XSaverParts parts({.displayName = DisplayString(display),
                     .window = placement.window,
                     .visual = XVisualIDFromVisual(placement.attributes.visual),
                     .fullScreen = placement.fullScreen,
                     .cursorAtStart = placement.cursorAtStart,
                     .style = placement.style,
                     .wake = stopPipe[1],
                     .monitorPlace = placement.monitorPlace});
  if (!parts.start(partsOf(display, placement), error)) {
    if (placement.ours) XDestroyWindow(display, placement.window);
    // The saver's own connection can fail because the server has just gone; a round trip on
    // this one tells that apart from a window that cannot be drawn on.
    XSync(display, False);
    if (connection.lost()) return displayLost;
    std::fprintf(stderr, "zof: %s\n", error.c_str());
    return exitCode::failed;
  }

  bool windowGone = false;
  bool monitorsChanged = false;
  bool coverFailed = false;
  const auto stopRequested = [&] {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (isMonitorChange(event, randrEvents) ||
          (event.type == ConfigureNotify && event.xany.window == root)) {
        monitorsChanged = true;
        continue;
      }
      if (event.xany.window != placement.window) continue;
      if (event.type == DestroyNotify) {
        windowGone = true;
        return true;
      }
      // Frames put on the screen only what changed, so an exposed window needs whole frames.
      if (event.type == Expose) parts.exposed();
      if (const auto message = messageForEvent(event))
        if (parts.handle(*message, eventPoint(event))) return true;
    }
    return false;
  };
  // Monitors that came get saver windows of their own and those that went are let go, while the
  // others draw on undisturbed; the window that spans them follows the screen's size first. A
  // window that cannot be made ends the saver as it would at the start.
  const auto followMonitors = [&] {
    monitorsChanged = false;
    XWindowAttributes now;
    if (!XGetWindowAttributes(display, root, &now)) return true;
    if (placement.ours && (now.width != placement.attributes.width ||
                           now.height != placement.attributes.height))
      XMoveResizeWindow(display, placement.window, 0, 0, static_cast<unsigned>(now.width),
                        static_cast<unsigned>(now.height));
    placement.attributes.width = now.width;
    placement.attributes.height = now.height;
    const std::vector<RECT> wanted = partsOf(display, placement);
    if (std::ranges::equal(wanted, parts.areas(), sameArea)) return false;
    coverFailed = !parts.follow(wanted, error);
    return coverFailed;
  };
  const auto lost = [&] { return connection.lost() || parts.connectionLost(); };
  for (;;) {
    if (stopRequested() || lost()) break;
    if (monitorsChanged && followMonitors()) break;
    pollfd sources[] = {{ConnectionNumber(display), POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
    if (poll(sources, 2, -1) < 0 && errno != EINTR) break;
    if (sources[1].revents & POLLIN) break;
  }

  const bool framesLost = parts.stop();
  if (placement.ours && !windowGone) XDestroyWindow(display, placement.window);
  XSync(display, False);
  // A server that is shutting down destroys every window before it closes the connections, so
  // the end of the window can be the first sign of it; the round trip above tells.
  if (framesLost || connection.lost()) return displayLost;
  if (!coverFailed) return exitCode::ended;
  std::fprintf(stderr, "zof: %s\n", error.c_str());
  return exitCode::failed;
}

bool startHost() {
  if (!catchStopSignals()) {
    std::perror("zof: cannot catch SIGTERM, SIGINT and SIGHUP");
    return false;
  }
  installXErrorHandler();
  return true;
}

bool openDisplay(const Connection& connection) {
  if (connection.display) return true;
  std::fprintf(stderr, "zof: cannot open the X display '%s'%s\n", XDisplayName(nullptr),
               shortageOf(connection.openError).c_str());
  return false;
}

// The window's attributes, or false for an id that names no window.
bool windowAttributes(Display* display, Window window, XWindowAttributes& attributes) {
  return window != 0 && XGetWindowAttributes(display, window, &attributes) != 0;
}

// An InputOnly window takes no drawing and no children that could be drawn, so a saver or a
// preview in it would show nothing; false for one, after saying so.
bool canBeDrawnIn(Window window, const XWindowAttributes& attributes) {
  if (attributes.c_class != InputOnly) return true;
  std::fprintf(stderr, "zof: window 0x%lx is InputOnly, which nothing can be drawn in\n", window);
  return false;
}

// The primary screen that GetSystemMetrics tells of, for the preview's stage: the primary
// monitor of the X screen, or the whole screen where the server reports no monitors.
void setScreenSizeOf(Display* display, Screen* screen) {
  const RECT primary = saverAreas(monitorsOf(display, RootWindowOfScreen(screen)),
                                  {0, 0, WidthOfScreen(screen), HeightOfScreen(screen)})
                           .front();
  setScreenSize(primary.right - primary.left, primary.bottom - primary.top);
}

// The place among the screen's monitors (the primary's first) of the one that `window` covers
// exactly, as xscreensaver's window on each monitor does, else 0.
std::size_t monitorCoveredBy(Display* display, Window window,
                             const XWindowAttributes& attributes) {
  Screen* screen = attributes.screen;
  const Window root = RootWindowOfScreen(screen);
  int x = 0, y = 0;
  Window child;
  if (!XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child)) return 0;
  const std::vector<RECT> areas = saverAreas(
      monitorsOf(display, root), {0, 0, WidthOfScreen(screen), HeightOfScreen(screen)});
  const RECT covered{x, y, x + attributes.width, y + attributes.height};
  for (std::size_t i = 0; i < areas.size(); ++i)
    if (sameArea(areas[i], covered)) return i;
  return 0;
}

// Draws into a window that someone else made and keeps; `clearAfter` gives it back its own
// background at the end.
int runInBorrowedWindow(const Connection& connection, Window window,
                        const XWindowAttributes& attributes, bool clearAfter) {
  Display* display = connection.display;
  // The root stands for the X screen, and so shows a picture in each monitor's part of it.
  Placement placement{.window = window,
                      .attributes = attributes,
                      .spansMonitors = window == RootWindowOfScreen(attributes.screen)};
  if (!placement.spansMonitors)
    placement.monitorPlace = monitorCoveredBy(display, window, attributes);
  setScreenSizeOf(display, placement.attributes.screen);
  // Only what every client may select on a window it does not own: its exposures and its end.
  XSelectInput(display, window, ExposureMask | StructureNotifyMask);
  const int code = runSaver(connection, placement);
  // A server that went away took the window's picture with it.
  if (clearAfter && !connection.lost()) {
    XClearWindow(display, window);
    XSync(display, False);
  }
  return code;
}

}  // namespace

int runFullScreen() {
  if (!startHost()) return exitCode::failed;
  Connection connection;
  if (!openDisplay(connection)) return exitCode::refused;
  Display* display = connection.display;
  const Atom selection = XInternAtom(display, fullScreenSelection, False);
  if (Window running = XGetSelectionOwner(display, selection); running != None) {
    XRaiseWindow(display, running);
    XSync(display, False);
    return connection.lost() ? displayLost : exitCode::ended;
  }

  const int screenNumber = DefaultScreen(display);
  Screen* screen = ScreenOfDisplay(display, screenNumber);
  // One window over the whole X screen, which shows a picture of its own on each monitor.
  setScreenSizeOf(display, screen);
  const Window root = RootWindowOfScreen(screen);
  XSetWindowAttributes settings{};
  settings.override_redirect = True;
  settings.background_pixel = BlackPixelOfScreen(screen);
  settings.event_mask = KeyPressMask | ButtonPressMask | PointerMotionMask | FocusChangeMask |
                        ExposureMask | StructureNotifyMask;
  // Frames are put on a window of our own as they are, so it takes a visual that holds them even
  // where the screen's default does not.
  const WindowVisual visual =
      visualUnder(display, screen, DefaultVisualOfScreen(screen), FramePacking::none);
  const Window window =
      createWindow(display, root, 0, 0, WidthOfScreen(screen), HeightOfScreen(screen), visual,
                   settings, CWOverrideRedirect | CWBackPixel | CWEventMask);
  XStoreName(display, window, "Zof");
  const Cursor cursor = blankCursor(display, window);
  XDefineCursor(display, window, cursor);

  // A saver that does not show lets go of all it made.
  const auto unmake = [&] {
    XDestroyWindow(display, window);
    XFreeCursor(display, cursor);
    freeColormap(display, visual);
  };
  const Window owner = takeSelection(display, selection, window);
  if (owner != None || connection.lost()) {
    unmake();
    if (owner != None) XRaiseWindow(display, owner);
    XSync(display, False);
    // A lost connection names no owner either; that saver is not running elsewhere.
    return connection.lost() ? displayLost : exitCode::ended;
  }

  // The input first, on the root, which is always viewable, so that the screen is covered only
  // by a saver that the user can close.
  if (const char* held = grabInput(display, root, cursor)) {
    unmake();
    XSync(display, False);
    if (connection.lost()) return displayLost;
    std::fprintf(stderr, "zof: the %s grabbed by another program, so nothing could end the saver\n",
                 held);
    return exitCode::failed;
  }
  XMapRaised(display, window);
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  // Grabs that this client holds move to the window it grabs from, which then gets the keys even
  // when another program takes the focus.
  grabKeyboard(display, window);
  grabPointer(display, window, cursor);
  XSync(display, False);

  Placement placement{.window = window,
                      .fullScreen = true,
                      .cursorAtStart = cursorPosition(display, window),
                      .ours = true,
                      .spansMonitors = true};
  XGetWindowAttributes(display, window, &placement.attributes);
  const int code = runSaver(connection, placement);
  XFreeCursor(display, cursor);
  freeColormap(display, visual);
  return code;
}

int runPreview(Window parent) {
  if (!startHost()) return exitCode::failed;
  Connection connection;
  if (!openDisplay(connection)) return exitCode::refused;
  Display* display = connection.display;
  XWindowAttributes parentAttributes;
  if (!windowAttributes(display, parent, parentAttributes)) {
    if (connection.lost()) return displayLost;
    std::fprintf(stderr, "zof: no window %lu to show the preview in\n", parent);
    return exitCode::refused;
  }
  // No input ends a preview, only its parent's end: in the root it would cover the screen for
  // good.
  if (parent == parentAttributes.root) {
    std::fprintf(stderr, "zof: window %lu is the root window, where a preview would cover the "
                 "screen and nothing could end it\n", parent);
    return exitCode::refused;
  }
  if (!canBeDrawnIn(parent, parentAttributes)) return exitCode::failed;
  // The stage has the primary screen's size; the preview shows its top-left corner.
  setScreenSizeOf(display, parentAttributes.screen);
  XSetWindowAttributes settings{};
  settings.background_pixel = BlackPixelOfScreen(parentAttributes.screen);
  // Input is passed on as on Windows, where the close rule ignores it in preview.
  settings.event_mask =
      KeyPressMask | ButtonPressMask | PointerMotionMask | ExposureMask | StructureNotifyMask;
  const WindowVisual visual =
      visualUnder(display, parentAttributes.screen, parentAttributes.visual, FramePacking::allowed);
  const Window window = createWindow(display, parent, 0, 0, parentAttributes.width,
                                     parentAttributes.height, visual, settings,
                                     CWBackPixel | CWEventMask);
  XStoreName(display, window, "Zof");
  XMapWindow(display, window);
  XSync(display, False);

  Placement placement{.window = window,
                      .cursorAtStart = cursorPosition(display, window),
                      .ours = true,
                      .style = WS_CHILD};
  int code = 0;  // a parent gone already ends the preview as its end later would
  if (XGetWindowAttributes(display, window, &placement.attributes))
    code = runSaver(connection, placement);
  else if (connection.lost())
    code = displayLost;
  freeColormap(display, visual);
  return code;
}

int runInWindow(Window window, const char* namedBy) {
  if (!startHost()) return exitCode::failed;
  Connection connection;
  if (!openDisplay(connection)) return exitCode::refused;
  Display* display = connection.display;
  XWindowAttributes attributes;
  if (!windowAttributes(display, window, attributes)) {
    if (connection.lost()) return displayLost;
    std::fprintf(stderr, "zof: %s names no window (0x%lx)\n", namedBy, window);
    return exitCode::refused;
  }
  if (!canBeDrawnIn(window, attributes)) return exitCode::failed;
  return runInBorrowedWindow(connection, window, attributes, false);
}

int runOnRoot() {
  if (!startHost()) return exitCode::failed;
  Connection connection;
  if (!openDisplay(connection)) return exitCode::refused;
  Display* display = connection.display;
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  // The root always exists, so only a server gone since the connection opened keeps its
  // attributes from us.
  if (!XGetWindowAttributes(display, root, &attributes)) return displayLost;
  // The desktop's own picture comes back when the saver ends.
  return runInBorrowedWindow(connection, root, attributes, true);
}
