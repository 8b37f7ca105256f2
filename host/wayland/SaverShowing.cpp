/*
 * Refuses a showing that the compositor cannot carry before anything is built, then fixes the
 * primary screen's size and hands the outputs to the screens member, which uses the globals bound
 * just before it.
 */
#include "host/wayland/SaverShowing.h"

#include "platform/scrnsave.h"
#include "platform/soft/screen.h"

std::unique_ptr<SaverShowing> SaverShowing::start(GdkDisplay* display,
                                                  OutputWindow::Layer layer,
                                                  SaverScreens::Ends ends,
                                                  std::string& error) {
  if (layer == OutputWindow::Layer::desktop && OutputWindow::desktopNeedsLayerShell()) {
    error = "--root draws under the other windows through layer-shell, which this compositor "
            "does not offer";
    return nullptr;
  }
  GdkMonitor* monitor = SaverScreens::pictureMonitor(display);
  if (!monitor) {
    error = "the compositor shows no output";
    return nullptr;
  }
  // The primary screen that GetSystemMetrics tells of.
  const SIZE primary = SaverScreens::pixelSize(monitor);
  // Set before the constructor below runs, because the saver windows made there may ask for the
  // screen's size as soon as they are created.
  setScreenSize(primary.cx, primary.cy);
  return std::unique_ptr<SaverShowing>(new SaverShowing(display, layer, std::move(ends)));
}

SaverShowing::SaverShowing(GdkDisplay* display, OutputWindow::Layer layer,
                           SaverScreens::Ends ends)
    : globals(SurfaceGlobals::bind(display)),
      screens(display, globals.get(), layer, std::move(ends)) {}
