// One showing of the saver on a Wayland compositor: a window on every output, each with a saver
// window of its own that runs from its WM_CREATE, which starts its render thread, to its
// WM_DESTROY, which stops it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/wayland/SaverScreens.h"
#include "host/wayland/SurfaceGlobals.h"

class SaverShowing {
 public:
  // Shows the saver on `layer`, each output's picture at the output's size in pixels; the
  // primary screen's size is SaverScreens::pictureMonitor's. `closing` runs on the GTK main loop, inside the handling of the
  // input that closes the saver (never on the desktop, where input is not the saver's), so it
  // must not destroy this object there and then. Null, with the reason in `error`, when the
  // compositor shows no output or cannot put the saver on `layer`.
  static std::unique_ptr<SaverShowing> start(GdkDisplay* display, OutputWindow::Layer layer,
                                             std::function<void()> closing, std::string& error);

 private:
  SaverShowing(GdkDisplay* display, OutputWindow::Layer layer, std::function<void()> closing);

  // Declared in the order of building: the screens use the globals and are removed first.
  // Null where GTK paints the pictures.
  std::unique_ptr<SurfaceGlobals> globals;
  SaverScreens screens;
};
