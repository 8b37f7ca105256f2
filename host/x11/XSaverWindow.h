// The saver window on an X server, as the software GDI sees it: a surface held in an XImage
// (shared with the server over MIT-SHM where it can be) whose changed areas are put on the
// screen, or filled there when they are one colour, whenever the GDI has drawn into it. On a
// 16-bit window the surface is apart, and what changed is packed into the image before it is put.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/CloseRule.h"
#include "host/HostWindow.h"
#include "host/x11/XErrors.h"

class XSaverWindow : public HostWindow {
 public:
  // Shows the surface in `window` at `origin`, `width` x `height` pixels of the visual `visual`,
  // over a connection of its own to `displayName`; a byte goes to `wake` if that connection is
  // lost. Several can share one X window, each showing its own part of it (one a monitor).
  // Null, with the reason in `error`, when the visual is neither one that holds 0x00RRGGBB
  // pixels nor 16-bit 565 TrueColor, or the server cannot be reached.
  static std::unique_ptr<XSaverWindow> open(const char* displayName, Window window, VisualID visual,
                                            POINT origin, int width, int height,
                                            CloseRule closeRule, int wake, std::string& error);
  ~XSaverWindow() override;

  // Runs on the render thread while the host waits for events; the connection is this object's
  // alone, so the host's blocking wait never holds a frame up.
  void drawn(const ShownChanges& changes) override;
  // The server lost what it showed of the window: the next frame puts all of it back, not only
  // what changed. Called on the host's thread.
  void exposed() { showWhole = true; }
  // The part of the window that the surface shows moved to `origin`, as when a monitor is
  // plugged in left of this one: the next frame is put there whole. Called on the host's thread.
  void moveTo(POINT origin);

  bool sharedMemory() const { return shared; }
  // The server went away; frames since then have gone nowhere.
  bool connectionLost() const { return loss.happened(); }

  // DefScreenSaverProc: input that the close rule judges closing asks the host to close.
  void defaultHandling(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (closeRule.closes(message, wParam, lParam)) closeRequested = true;
  }

  // The host's state of this window: when input closes it, and whether it has.
  CloseRule closeRule;
  bool closeRequested = false;

 private:
  XSaverWindow(Display* display, Window window, POINT origin, CloseRule closeRule, int wake);
  bool createSharedImage(Visual* visual, int depth, int bitsPerPixel, int width, int height);
  // False, with the reason in `error`, when there is no such image or no memory for it.
  bool createPlainImage(Visual* visual, int depth, int bitsPerPixel, int width, int height,
                        std::string& error);
  void pack(const RECT& area);
  void put(const RECT& area);
  // The value of a pixel in the window's visual.
  unsigned long visualPixel(Pixel pixel) const;

  std::mutex presenting;
  // Set at first too: the image starts black, but the window still shows what was there before,
  // another program's picture (the root's background, xscreensaver's window) or the picture of a
  // part that a change of the monitors ended. Only once all of the image has been put does the
  // window hold what memory holds, which the frames' changes are measured against.
  std::atomic<bool> showWhole{true};
  Display* display;
  XConnectionLoss loss;
  Window window;
  POINT origin;  // where the surface's top-left stands in the window
  GC gc = nullptr;
  XImage* image = nullptr;
  bool shared = false;
  XShmSegmentInfo segment{};
  // The surface's pixels where the image cannot hold them as they are (16-bit windows).
  std::vector<Pixel> apart;
  // The fills of one frame in order of colour, and those of one colour as X wants them.
  std::vector<ShownChanges::Fill> fills;
  std::vector<XRectangle> rectangles;
};
