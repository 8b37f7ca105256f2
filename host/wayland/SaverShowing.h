// One showing of the saver on a Wayland compositor: a window on every output, each with a saver
// window of its own that runs from its WM_CREATE, which starts its render thread, to its
// WM_DESTROY, which stops it.
#pragma once

#include <memory>
#include <string>

#include "host/wayland/SaverScreens.h"
#include "host/wayland/SurfaceGlobals.h"

class SaverShowing {
 public:
  // Shows the saver on `layer`, each output's picture at the output's size in pixels; the
  // primary screen's size is SaverScreens::pictureMonitor's. Null, with the reason in `error`,
  // when the compositor shows no output or cannot put the saver on `layer`. `ends` may run
  // before this returns, or later on the GTK main loop inside the handling of input or of an
  // output, so they must not destroy this object there and then. `closing` never runs on the
  // desktop, where input is not the saver's.
  static std::unique_ptr<SaverShowing> start(GdkDisplay* display, OutputWindow::Layer layer,
                                             SaverScreens::Ends ends, std::string& error);

 private:
  SaverShowing(GdkDisplay* display, OutputWindow::Layer layer, SaverScreens::Ends ends);

  // Declared in the order of building: the screens use the globals and are removed first.
  // Null where GTK paints the pictures.
  std::unique_ptr<SurfaceGlobals> globals;
  SaverScreens screens;
};
