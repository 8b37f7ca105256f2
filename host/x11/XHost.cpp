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
#include <functional>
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

// The primary screen that GetSystemMetrics tells of, whose size the preview's stage takes: the
// primary monitor of the X screen, or the whole screen where the server reports no monitors.
void setScreenSizeOf(Display* display, Screen* screen) {
  const RECT primary = saverAreas(monitorsOf(display, RootWindowOfScreen(screen)),
                                  {0, 0, WidthOfScreen(screen), HeightOfScreen(screen)})
                           .front();
  setScreenSize(primary.right - primary.left, primary.bottom - primary.top);
}

// What the events read since the last wait told the running saver.
enum class Events {
  none,
  monitorsChanged,  // the monitors must be asked for again
  closed,  // input closed the saver
  windowGone,  // the window was destroyed, by its owner or by a server shutting down
};

// Why the saver stopped showing, which its exit code follows from.
enum class SaverEnd {
  stopped,  // input, a signal, the server's loss or a failed wait; the end tells the loss apart
  windowGone,  // the window's end, after which it is no one's to destroy
  coverFailed,  // a monitor that came could not be given a saver window
};

// Asks for the events that tell of the monitors, where the placement spans them: RandR's, and the
// root's changes of size. A saver in the root has selected those on it already, and a second
// XSelectInput of this client would replace its mask there. The base of RandR's events, or -1.
int watchMonitorsOf(Display* display, const Placement& placement) {
  if (!placement.spansMonitors) return -1;
  const Window root = RootWindowOfScreen(placement.attributes.screen);
  const int randrEvents = watchMonitors(display, root);
  if (placement.window != root) XSelectInput(display, root, StructureNotifyMask);
  return randrEvents;
}

XSaverParts::Shown shownIn(Display* display, const Placement& placement) {
  return {.displayName = DisplayString(display),
          .window = placement.window,
          .visual = XVisualIDFromVisual(placement.attributes.visual),
          .fullScreen = placement.fullScreen,
          .cursorAtStart = placement.cursorAtStart,
          .style = placement.style,
          .wake = stopPipe[1],
          .monitorPlace = placement.monitorPlace};
}

// The end of a saver that could not start: our window goes, and the reason is told.
int startFailed(const Connection& connection, const Placement& placement,
                const std::string& error) {
  Display* display = connection.display;
  if (placement.ours) XDestroyWindow(display, placement.window);
  // The saver's own connection can fail because the server has just gone; a round trip on
  // this one tells that apart from a window that cannot be drawn on.
  XSync(display, False);
  if (connection.lost()) return displayLost;
  std::fprintf(stderr, "zof: %s\n", error.c_str());
  return exitCode::failed;
}

// Reads the events that have come and hands the window's to its parts.
Events readEvents(Display* display, const Placement& placement, int randrEvents,
                  XSaverParts& parts) {
  const Window root = RootWindowOfScreen(placement.attributes.screen);
  Events told = Events::none;
  while (XPending(display)) {
    XEvent event;
    XNextEvent(display, &event);
    if (isMonitorChange(event, randrEvents) ||
        (event.type == ConfigureNotify && event.xany.window == root)) {
      // The server keeps the pointer on its monitor as the monitors move, and tells of that
      // move after the change, as if the user had made it. A change comes in several events,
      // which the first one's answer serves.
      if (told != Events::monitorsChanged)
        parts.pointerPlacedAt(cursorPosition(display, placement.window));
      told = Events::monitorsChanged;
      continue;
    }
    if (event.xany.window != placement.window) continue;
    if (event.type == DestroyNotify) return Events::windowGone;
    // Frames put on the screen only what changed, so an exposed window needs whole frames.
    if (event.type == Expose) parts.exposed();
    if (const auto message = messageForEvent(event))
      if (parts.handle(*message, eventPoint(event))) return Events::closed;
  }
  return told;
}

// Monitors that came get saver windows of their own and those that went are let go, while the
// others draw on undisturbed; the window that spans them follows the screen's size first. A
// window that cannot be made ends the saver as it would at the start. Nothing while the saver
// goes on.
std::optional<SaverEnd> followMonitors(Display* display, Placement& placement,
                                       XSaverParts& parts, std::string& error) {
  XWindowAttributes now;
  if (!XGetWindowAttributes(display, RootWindowOfScreen(placement.attributes.screen), &now))
    return SaverEnd::stopped;
  if (placement.ours && (now.width != placement.attributes.width ||
                         now.height != placement.attributes.height))
    XMoveResizeWindow(display, placement.window, 0, 0, static_cast<unsigned>(now.width),
                      static_cast<unsigned>(now.height));
  placement.attributes.width = now.width;
  placement.attributes.height = now.height;
  const std::vector<RECT> wanted = partsOf(display, placement);
  if (std::ranges::equal(wanted, parts.areas(), sameArea)) return std::nullopt;
  if (!parts.follow(wanted, error)) return SaverEnd::coverFailed;
  return std::nullopt;
}

// Waits until the X connection or the stop pipe has something to read; false once the pipe has
// (a signal, or a connection lost on any thread) or the wait fails.
bool waitForEvents(Display* display) {
  pollfd sources[] = {{ConnectionNumber(display), POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
  if (poll(sources, 2, -1) < 0 && errno != EINTR) return false;
  return !(sources[1].revents & POLLIN);
}

// Shows the saver's parts until something ends them.
SaverEnd showUntilEnd(const Connection& connection, Placement& placement, int randrEvents,
                      XSaverParts& parts, std::string& error) {
  Display* display = connection.display;
  for (;;) {
    const Events told = readEvents(display, placement, randrEvents, parts);
    if (told == Events::windowGone) return SaverEnd::windowGone;
    if (told == Events::closed || connection.lost() || parts.connectionLost())
      return SaverEnd::stopped;
    if (told == Events::monitorsChanged)
      if (const auto end = followMonitors(display, placement, parts, error)) return *end;
    if (!waitForEvents(display)) return SaverEnd::stopped;
  }
}

// Sends the parts their WM_DESTROY and lets go of our window: the exit code of the run.
int endSaver(const Connection& connection, const Placement& placement, XSaverParts& parts,
             SaverEnd end, const std::string& error) {
  Display* display = connection.display;
  const bool framesLost = parts.stop();
  if (placement.ours && end != SaverEnd::windowGone) XDestroyWindow(display, placement.window);
  XSync(display, False);
  // A server that is shutting down destroys every window before it closes the connections, so
  // the end of the window can be the first sign of it; the round trip above tells.
  if (framesLost || connection.lost()) return displayLost;
  if (end != SaverEnd::coverFailed) return exitCode::ended;
  std::fprintf(stderr, "zof: %s\n", error.c_str());
  return exitCode::failed;
}

// Runs the saver in `placement.window`, each of its parts from WM_CREATE to WM_DESTROY.
int runSaver(const Connection& connection, Placement& placement) {
  Display* display = connection.display;
  if (connection.lost()) return displayLost;
  setScreenSizeOf(display, placement.attributes.screen);
  const int randrEvents = watchMonitorsOf(display, placement);
  XSaverParts parts(shownIn(display, placement));
  std::string error;
  if (!parts.start(partsOf(display, placement), error))
    return startFailed(connection, placement, error);
  const SaverEnd end = showUntilEnd(connection, placement, randrEvents, parts, error);
  return endSaver(connection, placement, parts, end, error);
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

// What every mode opens with: the stop signals, the handlers of X errors and the connection to
// the display, which `mode` then runs on and which closes after it. The exit code.
int onDisplay(const std::function<int(const Connection&)>& mode) {
  if (!startHost()) return exitCode::failed;
  const Connection connection;
  if (!openDisplay(connection)) return exitCode::refused;
  return mode(connection);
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
int showInBorrowedWindow(const Connection& connection, Window window,
                         const XWindowAttributes& attributes, bool clearAfter) {
  Display* display = connection.display;
  // The root stands for the X screen, and so shows a picture in each monitor's part of it.
  Placement placement{.window = window,
                      .attributes = attributes,
                      .spansMonitors = window == RootWindowOfScreen(attributes.screen)};
  if (!placement.spansMonitors)
    placement.monitorPlace = monitorCoveredBy(display, window, attributes);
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

// The exit code of a full-screen saver that finds another one running: that one is raised
// instead.
int raiseRunning(const Connection& connection, Window running) {
  XRaiseWindow(connection.display, running);
  XSync(connection.display, False);
  return connection.lost() ? displayLost : exitCode::ended;
}

// The full-screen saver's window, made and not yet shown, and what was made for it.
struct CoverWindow {
  WindowVisual visual;
  Window window;
  Cursor cursor;  // none to see
};

// One window over the whole X screen, which shows a picture of its own on each monitor.
CoverWindow makeCoverWindow(Display* display, Screen* screen) {
  XSetWindowAttributes settings{};
  settings.override_redirect = True;
  settings.background_pixel = BlackPixelOfScreen(screen);
  settings.event_mask = KeyPressMask | ButtonPressMask | PointerMotionMask | FocusChangeMask |
                        ExposureMask | StructureNotifyMask;
  // Frames are put on a window of our own as they are, so it takes a visual that holds them even
  // where the screen's default does not.
  const WindowVisual visual =
      visualUnder(display, screen, DefaultVisualOfScreen(screen), FramePacking::none);
  const Window window = createWindow(display, RootWindowOfScreen(screen), 0, 0,
                                     WidthOfScreen(screen), HeightOfScreen(screen), visual,
                                     settings, CWOverrideRedirect | CWBackPixel | CWEventMask);
  XStoreName(display, window, "Zof");
  const Cursor cursor = blankCursor(display, window);
  XDefineCursor(display, window, cursor);
  return {visual, window, cursor};
}

// What the cover's window used, once the window is gone.
void releaseCover(Display* display, const CoverWindow& cover) {
  XFreeCursor(display, cover.cursor);
  freeColormap(display, cover.visual);
}

// A saver that does not show lets go of all it made.
void unmake(Display* display, const CoverWindow& cover) {
  XDestroyWindow(display, cover.window);
  releaseCover(display, cover);
}

// Makes `cover` the window of the full-screen saver that the selection names; the exit code
// where another saver took it first, which is raised instead, or the server has gone.
std::optional<int> claimSelection(const Connection& connection, Atom selection,
                                  const CoverWindow& cover) {
  Display* display = connection.display;
  const Window owner = takeSelection(display, selection, cover.window);
  if (owner == None && !connection.lost()) return std::nullopt;
  unmake(display, cover);
  if (owner != None) return raiseRunning(connection, owner);
  XSync(display, False);
  // A lost connection names no owner either; that saver is not running elsewhere.
  return displayLost;
}

// Takes the input before the window shows, on the root, which is always viewable, so that the
// screen is covered only by a saver that the user can close; the exit code where another program
// holds some of it.
std::optional<int> claimInput(const Connection& connection, Window root,
                              const CoverWindow& cover) {
  Display* display = connection.display;
  const char* held = grabInput(display, root, cover.cursor);
  if (!held) return std::nullopt;
  unmake(display, cover);
  XSync(display, False);
  if (connection.lost()) return displayLost;
  std::fprintf(stderr, "zof: the %s grabbed by another program, so nothing could end the saver\n",
               held);
  return exitCode::failed;
}

// Puts the cover on top of everything, with the focus. Grabs that this client holds move to the
// window it grabs from, which then gets the keys even when another program takes the focus.
void showCover(Display* display, const CoverWindow& cover) {
  XMapRaised(display, cover.window);
  XSetInputFocus(display, cover.window, RevertToParent, CurrentTime);
  grabKeyboard(display, cover.window);
  grabPointer(display, cover.window, cover.cursor);
  XSync(display, False);
}

int showFullScreen(const Connection& connection) {
  Display* display = connection.display;
  const Atom selection = XInternAtom(display, fullScreenSelection, False);
  if (const Window running = XGetSelectionOwner(display, selection); running != None)
    return raiseRunning(connection, running);
  Screen* screen = DefaultScreenOfDisplay(display);
  const CoverWindow cover = makeCoverWindow(display, screen);
  if (const auto end = claimSelection(connection, selection, cover)) return *end;
  if (const auto end = claimInput(connection, RootWindowOfScreen(screen), cover)) return *end;
  showCover(display, cover);
  Placement placement{.window = cover.window,
                      .fullScreen = true,
                      .cursorAtStart = cursorPosition(display, cover.window),
                      .ours = true,
                      .spansMonitors = true};
  XGetWindowAttributes(display, cover.window, &placement.attributes);
  // The saver destroys the window it ran in.
  const int code = runSaver(connection, placement);
  releaseCover(display, cover);
  return code;
}

// The child window that fills `parent` and shows the preview, mapped.
Window makePreviewWindow(Display* display, Window parent,
                         const XWindowAttributes& parentAttributes, const WindowVisual& visual) {
  XSetWindowAttributes settings{};
  settings.background_pixel = BlackPixelOfScreen(parentAttributes.screen);
  // Input is passed on as on Windows, where the close rule ignores it in preview.
  settings.event_mask =
      KeyPressMask | ButtonPressMask | PointerMotionMask | ExposureMask | StructureNotifyMask;
  const Window window = createWindow(display, parent, 0, 0, parentAttributes.width,
                                     parentAttributes.height, visual, settings,
                                     CWBackPixel | CWEventMask);
  XStoreName(display, window, "Zof");
  XMapWindow(display, window);
  XSync(display, False);
  return window;
}

int showPreview(const Connection& connection, Window parent) {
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
  const WindowVisual visual = visualUnder(display, parentAttributes.screen,
                                          parentAttributes.visual, FramePacking::allowed);
  const Window window = makePreviewWindow(display, parent, parentAttributes, visual);
  // The stage has the primary screen's size, which runSaver sets; the preview shows its top-left
  // corner.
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

int showInWindow(const Connection& connection, Window window, const char* namedBy) {
  XWindowAttributes attributes;
  if (!windowAttributes(connection.display, window, attributes)) {
    if (connection.lost()) return displayLost;
    std::fprintf(stderr, "zof: %s names no window (0x%lx)\n", namedBy, window);
    return exitCode::refused;
  }
  if (!canBeDrawnIn(window, attributes)) return exitCode::failed;
  return showInBorrowedWindow(connection, window, attributes, false);
}

int showOnRoot(const Connection& connection) {
  const Window root = DefaultRootWindow(connection.display);
  XWindowAttributes attributes;
  // The root always exists, so only a server gone since the connection opened keeps its
  // attributes from us.
  if (!XGetWindowAttributes(connection.display, root, &attributes)) return displayLost;
  // The desktop's own picture comes back when the saver ends.
  return showInBorrowedWindow(connection, root, attributes, true);
}

}  // namespace

int runFullScreen() { return onDisplay(showFullScreen); }

int runPreview(Window parent) {
  return onDisplay([parent](const Connection& connection) {
    return showPreview(connection, parent);
  });
}

int runInWindow(Window window, const char* namedBy) {
  return onDisplay([window, namedBy](const Connection& connection) {
    return showInWindow(connection, window, namedBy);
  });
}

int runOnRoot() { return onDisplay(showOnRoot); }
