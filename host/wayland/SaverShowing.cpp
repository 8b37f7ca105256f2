/*
 * Builds a showing in a fixed order: the checks that can fail, the screen size, the windows, then
 * WM_CREATE. Messages from the output windows go to ScreenSaverProc under the picture's handle,
 * while pointer entries go straight to the picture.
 */
#include "host/wayland/SaverShowing.h"

#include "platform/scrnsave.h"
#include "platform/soft/screen.h"

std::unique_ptr<SaverShowing> SaverShowing::start(GdkDisplay* display,
                                                  OutputWindow::Layer layer,
                                                  std::function<void()> closing,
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
  GdkRectangle geometry;
  gdk_monitor_get_geometry(monitor, &geometry);
  // In the output's own pixels, so that on a scaled output the picture stays sharp.
  const int scale = gdk_monitor_get_scale_factor(monitor);
  // GDK gives the geometry in scaled units: 1920 x 1080 at scale 2 makes a picture of 3840 x 2160.
  const int width = geometry.width * scale;
  const int height = geometry.height * scale;
  setScreenSize(width, height);
  std::unique_ptr<SaverShowing> showing(
      new SaverShowing(display, layer, width, height, std::move(closing)));
  // Sent once the constructor is done, since frames lead to calls on `screens`, the last member
  // built.
  ScreenSaverProc(showing->picture.handle(), WM_CREATE, 0, 0);
  return showing;
}

SaverShowing::SaverShowing(GdkDisplay* display, OutputWindow::Layer layer, int width,
                           int height, std::function<void()> closing)
    : globals(SurfaceGlobals::bind(display)),
      picture(width, height, [this](const cairo_region_t* area) { screens.pictureChanged(area); },
              std::move(closing)),
      screens(display, picture, globals.get(), layer,
              {[this](UINT message, WPARAM wParam, LPARAM lParam) {
                 input(message, wParam, lParam);
               },
               [this](POINT where) { picture.pointerEntered(where); }}) {}

// The body runs before the members are destroyed. After it `screens` goes first, and its windows
// call `showOn(nullptr)` on a picture that still exists.
SaverShowing::~SaverShowing() { ScreenSaverProc(picture.handle(), WM_DESTROY, 0, 0); }

void SaverShowing::input(UINT message, WPARAM wParam, LPARAM lParam) {
  ScreenSaverProc(picture.handle(), message, wParam, lParam);
}
