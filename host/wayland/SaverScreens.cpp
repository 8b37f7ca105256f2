#include "host/wayland/SaverScreens.h"

#include <algorithm>
#include <new>
#include <string>

#include "host/HostWindow.h"
#include "host/wayland/LayoutUnits.h"
#include "host/wayland/PictureWindow.h"
#include "platform/scrnsave.h"

struct SaverScreens::Covered {
  Covered(GdkMonitor* monitor, SIZE size, const SurfaceGlobals* globals,
          OutputWindow::Layer layer, const std::function<void()>& closing)
      : size(size) {
    picture = std::make_unique<PictureWindow>(
        size.cx, size.cy, [this](const cairo_region_t* area) { output->pictureChanged(area); },
        closing);
    output = std::make_unique<OutputWindow>(
        monitor, layer,
        OutputWindow::Input{[this](UINT message, WPARAM wParam, LPARAM lParam) {
                              ScreenSaverProc(picture->handle(), message, wParam, lParam);
                            },
                            [this](POINT where) { picture->pointerEntered(where); }});
    shows = output->show(picture.get(), globals) && picture->canShow();
  }
  ~Covered() {
    // No frame may outlive the window it is shown in: the render thread stops first, never
    // kept waiting for the compositor. Harmless to a window that the saver refused.
    picture->pacing().stop();
    ScreenSaverProc(picture->handle(), WM_DESTROY, 0, 0);
    output.reset();
    picture.reset();
  }
  Covered(const Covered&) = delete;
  Covered& operator=(const Covered&) = delete;

  const SIZE size;
  bool shows = false;  // memory was found for every picture that shows it
  std::unique_ptr<PictureWindow> picture;
  std::unique_ptr<OutputWindow> output;
};

GdkMonitor* SaverScreens::pictureMonitor(GdkDisplay* display) {
  if (GdkMonitor* primary = gdk_display_get_primary_monitor(display)) return primary;
  return gdk_display_get_n_monitors(display) > 0 ? gdk_display_get_monitor(display, 0) : nullptr;
}

SIZE SaverScreens::pixelSize(GdkMonitor* monitor) {
  GdkRectangle geometry;
  gdk_monitor_get_geometry(monitor, &geometry);
  int scale = gdk_monitor_get_scale_factor(monitor);
  // Multiplied by the scale once more, mutter's layout in pixels would give a picture twice the
  // output's size, of which the output showed the top-left quarter.
  if (scale > 1 && layoutCountsPixels(gdk_monitor_get_display(monitor))) scale = 1;
  return {geometry.width * scale, geometry.height * scale};
}

SaverScreens::SaverScreens(GdkDisplay* display, const SurfaceGlobals* globals,
                           OutputWindow::Layer layer, Ends ends)
    : display(display), globals(globals), layer(layer), ends(std::move(ends)) {
  GdkMonitor* first = pictureMonitor(display);
  if (first) follow(first);
  for (int i = 0, count = gdk_display_get_n_monitors(display); i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    if (monitor != first) follow(monitor);
  }
  added = g_signal_connect(display, "monitor-added", G_CALLBACK(onAdded), this);
  removed = g_signal_connect(display, "monitor-removed", G_CALLBACK(onRemoved), this);
}

SaverScreens::~SaverScreens() {
  g_signal_handler_disconnect(display, added);
  g_signal_handler_disconnect(display, removed);
  for (const Output& output : outputs) stopFollowing(output);
}

void SaverScreens::stopFollowing(const Output& output) {
  g_signal_handler_disconnect(output.monitor, output.resized);
  g_signal_handler_disconnect(output.monitor, output.rescaled);
}

void SaverScreens::follow(GdkMonitor* monitor) {
  Output& output = outputs.emplace_back(Output{
      monitor, g_signal_connect(monitor, "notify::geometry", G_CALLBACK(onResized), this),
      g_signal_connect(monitor, "notify::scale-factor", G_CALLBACK(onResized), this), nullptr});
  cover(output);
}

void SaverScreens::cover(Output& output) {
  // A compositor may tell an output's size only after GDK has added it, and tell another soon
  // after (as a nested compositor does when its window is tiled): each picture has the size
  // that its output has when the picture starts.
  const SIZE size = pixelSize(output.monitor);
  if (output.covered && output.covered->size.cx == size.cx && output.covered->size.cy == size.cy)
    return;
  output.covered.reset();
  if (size.cx <= 0 || size.cy <= 0) return;
  std::unique_ptr<Covered> covered;
  try {
    covered = std::make_unique<Covered>(output.monitor, size, globals, layer, ends.closing);
  } catch (const std::bad_alloc&) {
  }
  std::string why = "not enough memory for a picture of " + std::to_string(size.cx) + " x " +
                    std::to_string(size.cy) + " pixels";
  // The primary output shows the picture a single screen of its size shows; another output's
  // starts from a random state of its own.
  if (covered) covered->picture->monitorPlace = output.monitor == pictureMonitor(display) ? 0 : 1;
  if (!covered || !covered->shows || !createSaverIn(*covered->picture, why)) {
    covered.reset();
    ends.refused(why);
    return;
  }
  output.covered = std::move(covered);
}

void SaverScreens::onAdded(GdkDisplay*, GdkMonitor* monitor, gpointer self) {
  static_cast<SaverScreens*>(self)->follow(monitor);
}

void SaverScreens::onResized(GObject* monitor, GParamSpec*, gpointer self) {
  auto* screens = static_cast<SaverScreens*>(self);
  auto* resized = GDK_MONITOR(monitor);
  for (Output& output : screens->outputs)
    if (output.monitor == resized) screens->cover(output);
}

void SaverScreens::onRemoved(GdkDisplay*, GdkMonitor* monitor, gpointer self) {
  auto& outputs = static_cast<SaverScreens*>(self)->outputs;
  std::erase_if(outputs, [monitor](const Output& output) {
    if (output.monitor != monitor) return false;
    stopFollowing(output);
    return true;
  });
}
