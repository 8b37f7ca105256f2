/*
 * Keeps one OutputWindow for each monitor and lends the one picture to a single window at a time.
 * The constructor covers the monitors already there, then GDK's signals add and remove windows as
 * outputs come and go. `showing` points into `windows` without owning, so it has to be set anew
 * whenever its window is erased.
 */
#include "host/wayland/SaverScreens.h"

#include <algorithm>

#include "host/wayland/PictureWindow.h"

GdkMonitor* SaverScreens::pictureMonitor(GdkDisplay* display) {
  if (GdkMonitor* primary = gdk_display_get_primary_monitor(display)) return primary;
  return gdk_display_get_n_monitors(display) > 0 ? gdk_display_get_monitor(display, 0) : nullptr;
}

SaverScreens::SaverScreens(GdkDisplay* display, PictureWindow& picture,
                           const SurfaceGlobals* globals, OutputWindow::Layer layer,
                           OutputWindow::Input input)
    : display(display), picture(picture), globals(globals), layer(layer), input(std::move(input)) {
  GdkMonitor* first = pictureMonitor(display);
  // The picture's monitor goes first because `cover` gives the picture to the first window it
  // makes; the loop then skips that monitor.
  if (first) cover(first);
  for (int i = 0, count = gdk_display_get_n_monitors(display); i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    if (monitor != first) cover(monitor);
  }
  added = g_signal_connect(display, "monitor-added", G_CALLBACK(onAdded), this);
  removed = g_signal_connect(display, "monitor-removed", G_CALLBACK(onRemoved), this);
}

SaverScreens::~SaverScreens() {
  // The handlers carry `this`, and the display can still emit after this object has gone.
  g_signal_handler_disconnect(display, added);
  g_signal_handler_disconnect(display, removed);
}

void SaverScreens::cover(GdkMonitor* monitor) {
  windows.push_back(std::make_unique<OutputWindow>(monitor, layer, input));
  // Null also after the last output has gone, so the next one plugged in takes up the picture.
  if (!showing) {
    showing = windows.back().get();
    showing->show(&picture, globals);
  }
}

void SaverScreens::pictureChanged(const cairo_region_t* area) {
  if (showing) showing->pictureChanged(area);
}

void SaverScreens::onAdded(GdkDisplay*, GdkMonitor* monitor, gpointer self) {
  static_cast<SaverScreens*>(self)->cover(monitor);
}

void SaverScreens::onRemoved(GdkDisplay*, GdkMonitor* monitor, gpointer self) {
  auto* screens = static_cast<SaverScreens*>(self);
  auto& windows = screens->windows;
  const auto gone = std::ranges::find(windows, monitor, &OutputWindow::monitor);
  if (gone == windows.end()) return;
  // Compared before the erase, which destroys the window and leaves `showing` dangling until it is
  // set below.
  const bool hadPicture = gone->get() == screens->showing;
  windows.erase(gone);
  if (!hadPicture) return;
  // The picture goes on where black was, drawn from the top-left corner at its own size.
  screens->showing = windows.empty() ? nullptr : windows.front().get();
  if (screens->showing) screens->showing->show(&screens->picture, screens->globals);
}
