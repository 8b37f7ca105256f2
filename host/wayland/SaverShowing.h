// One showing of the saver on a Wayland compositor: the picture window and a window on every
// output, from WM_CREATE, which starts the render thread, to WM_DESTROY, which stops it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/wayland/PictureWindow.h"
#include "host/wayland/SaverScreens.h"
#include "host/wayland/SurfaceGlobals.h"

class SaverShowing {
 public:
  // Shows the saver on `layer`, the picture at the size in pixels of
  // SaverScreens::pictureMonitor. `closing` runs on the GTK main loop, inside the handling of the
  // input that closes the saver (never on the desktop, where input is not the saver's), so it
  // must not destroy this object there and then. Null, with the reason in `error`, when the
  // compositor shows no output or cannot put the saver on `layer`.
  static std::unique_ptr<SaverShowing> start(GdkDisplay* display, OutputWindow::Layer layer,
                                             std::function<void()> closing, std::string& error);
  // Stops the render thread through WM_DESTROY while every window still exists, then removes
  // the windows.
  ~SaverShowing();

 private:
  SaverShowing(GdkDisplay* display, OutputWindow::Layer layer, int width, int height,
               std::function<void()> closing);
  void input(UINT message, WPARAM wParam, LPARAM lParam);

  // Declared in the order of building: the screens paint the picture and are removed first.
  // Null where GTK paints the picture.
  std::unique_ptr<SurfaceGlobals> globals;
  PictureWindow picture;
  SaverScreens screens;
};
