// The saver windows that show one X window, one a part of it: each monitor's part of a window
// that covers the X screen, or the whole of any other window. Each part is a saver window of its
// own, with its own stage, render thread and connection, from its WM_CREATE to its WM_DESTROY.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

#include "host/x11/XRules.h"
#include "host/x11/XSaverWindow.h"

class XSaverParts {
 public:
  // What every part of the window shares.
  struct Shown {
    const char* displayName;
    Window window;
    VisualID visual;
    bool fullScreen;  // input closes the saver
    POINT cursorAtStart;  // in the window's coordinates
    DWORD style;  // WS_CHILD for the preview, else 0
    int wake;  // where a byte goes when a part's connection is lost
    // The place among the monitors of the first part's monitor: 0, the primary's, but for a
    // window that another program gave for another monitor (xscreensaver gives each its own).
    std::size_t monitorPlace;
  };

  explicit XSaverParts(Shown shown) : shown(shown), cursorAtStart(shown.cursorAtStart) {}
  ~XSaverParts() { stop(); }
  XSaverParts(const XSaverParts&) = delete;
  XSaverParts& operator=(const XSaverParts&) = delete;

  // Opens a saver window for each part, in the window's coordinates, and sends each its
  // WM_CREATE; false, with the reason in `error` and none of them open, when one cannot be
  // drawn on or the saver cannot start in one.
  bool start(const std::vector<RECT>& parts, std::string& error);
  // Shows `parts` from now on, as areaChanges has it, when the monitors have changed: a part
  // whose monitor stays draws on undisturbed, one whose monitor moved draws at its new place, one
  // that no monitor wants any more gets its WM_DESTROY, and one for a new monitor is opened and
  // sent its WM_CREATE. False, with the reason in `error`, when a new one cannot be drawn on or
  // the saver cannot start in it; the parts still open are stop()'s to end.
  bool follow(const std::vector<RECT>& parts, std::string& error);
  // Sends each part its WM_DESTROY while the window still exists, so that no frame outlives it,
  // and closes them. A lost server ends them the same way: each render thread is stopped before
  // the stage it draws with is deleted. True when any frame, also of a part closed before, found
  // the server gone.
  bool stop();

  // Hands a message for the X window to the part that holds `where`, in the window's
  // coordinates (else to the first, the primary monitor's), a move or a button in that part's own
  // coordinates; true once input has closed one. A move or a button comes at the pointer; a key,
  // the loss of focus and any other message tell no place and come at (0, 0), to the part there,
  // which input closes as it would any other.
  bool handle(const WindowMessage& message, POINT where);
  // The X server has put the pointer at `cursor`, in the window's coordinates, as it does when
  // the monitors move under it: moves are judged from there on, since the user made none.
  void pointerPlacedAt(POINT cursor);
  // The server lost what it showed: the next frame of every part puts all of it back.
  void exposed();
  bool connectionLost() const;
  const std::vector<RECT>& areas() const { return shownAreas; }

 private:
  // A saver window for `part`, the one at `place` among the parts (the primary monitor's
  // first), not yet sent its WM_CREATE; null, with the reason in `error`, when it cannot be
  // drawn on.
  std::unique_ptr<XSaverWindow> open(const RECT& part, std::size_t place,
                                     std::string& error) const;
  // The close rule of a part whose top-left stands at `origin` in the window.
  CloseRule closeRuleAt(POINT origin) const;

  const Shown shown;
  POINT cursorAtStart;  // in the window's coordinates, where moves are judged from
  bool closedLost = false;  // a part closed while the others ran found the server gone
  std::vector<std::unique_ptr<XSaverWindow>> windows;
  std::vector<RECT> shownAreas;
};
