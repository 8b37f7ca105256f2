// Every output covered while the saver shows: the picture on one, black on the others; outputs
// plugged in while it runs are covered, and those unplugged are released.
#pragma once

#include <memory>
#include <vector>

#include "host/wayland/OutputWindow.h"

class SaverScreens {
 public:
  // The picture is shown through surfaces of its own where `globals` are given, else GTK
  // paints it.
  SaverScreens(GdkDisplay* display, PictureWindow& picture, const SurfaceGlobals* globals,
               OutputWindow::Layer layer, OutputWindow::Input input);
  ~SaverScreens();
  SaverScreens(const SaverScreens&) = delete;
  SaverScreens& operator=(const SaverScreens&) = delete;

  // The output that the picture is made for: the primary one, or where the compositor names
  // none, the first that GDK lists. Null when there is no output.
  static GdkMonitor* pictureMonitor(GdkDisplay* display);

  void pictureChanged(const cairo_region_t* area);

 private:
  static void onAdded(GdkDisplay* display, GdkMonitor* monitor, gpointer self);
  static void onRemoved(GdkDisplay* display, GdkMonitor* monitor, gpointer self);
  void cover(GdkMonitor* monitor);

  GdkDisplay* display;
  PictureWindow& picture;
  const SurfaceGlobals* globals;
  OutputWindow::Layer layer;
  OutputWindow::Input input;
  std::vector<std::unique_ptr<OutputWindow>> windows;
  OutputWindow* showing = nullptr;  // the one of `windows` that shows the picture
  gulong added;
  gulong removed;
};
