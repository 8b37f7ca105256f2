#include "host/wayland/SaverScreens.h"

#include <algorithm>

#include "host/wayland/PictureWindow.h"
#include "platform/scrnsave.h"

struct SaverScreens::Covered {
  Covered(GdkMonitor* monitor, const SurfaceGlobals* globals, OutputWindow::Layer layer,
          const std::function<void()>& closing) {
    const SIZE size = pixelSize(monitor);
    picture = std::make_unique<PictureWindow>(
        size.cx, size.cy, [this](const cairo_region_t* area) { output->pictureChanged(area); },
        closing);
    output = std::make_unique<OutputWindow>(
        monitor, layer,
        OutputWindow::Input{[this](UINT message, WPARAM wParam, LPARAM lParam) {
                              ScreenSaverProc(picture->handle(), message, wParam, lParam);
                            },
                            [this](POINT where) { picture->pointerEntered(where); }});
    output->show(picture.get(), globals);
    ScreenSaverProc(picture->handle(), WM_CREATE, 0, 0);
  }
  ~Covered() {
    // No frame may outlive the window it is shown in: the render thread stops first.
    ScreenSaverProc(picture->handle(), WM_DESTROY, 0, 0);
    output.reset();
    picture.reset();
  }
  Covered(const Covered&) = delete;
  Covered& operator=(const Covered&) = delete;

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
  const int scale = gdk_monitor_get_scale_factor(monitor);
  return {geometry.width * scale, geometry.height * scale};
}

SaverScreens::SaverScreens(GdkDisplay* display, const SurfaceGlobals* globals,
                           OutputWindow::Layer layer, std::function<void()> closing)
    : display(display), globals(globals), layer(layer), closing(std::move(closing)) {
  GdkMonitor* first = pictureMonitor(display);
  if (first) cover(first);
  for (int i = 0, count = gdk_display_get_n_monitors(display); i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    if (monitor != first) cover(monitor);
  }
  added = g_signal_connect(display, "monitor-added", G_CALLBACK(onAdded), this);
  removed = g_signal_connect(display, "monitor-removed", G_CALLBACK(onRemoved), this);
}

SaverScreens::~SaverScreens() {
  g_signal_handler_disconnect(display, added);
  g_signal_handler_disconnect(display, removed);
  for (const Unsized& waiting : unsized) g_signal_handler_disconnect(waiting.monitor, waiting.sized);
}

void SaverScreens::cover(GdkMonitor* monitor) {
  const SIZE size = pixelSize(monitor);
  if (size.cx > 0 && size.cy > 0) {
    covered.push_back(std::make_unique<Covered>(monitor, globals, layer, closing));
    return;
  }
  // A picture has its output's size from its start, so it waits until the size is known.
  if (std::ranges::find(unsized, monitor, &Unsized::monitor) == unsized.end())
    unsized.push_back(
        {monitor, g_signal_connect(monitor, "notify::geometry", G_CALLBACK(onGeometry), this)});
}

void SaverScreens::stopWaiting(GdkMonitor* monitor) {
  const auto waiting = std::ranges::find(unsized, monitor, &Unsized::monitor);
  if (waiting == unsized.end()) return;
  g_signal_handler_disconnect(monitor, waiting->sized);
  unsized.erase(waiting);
}

void SaverScreens::onAdded(GdkDisplay*, GdkMonitor* monitor, gpointer self) {
  static_cast<SaverScreens*>(self)->cover(monitor);
}

void SaverScreens::onGeometry(GObject* monitor, GParamSpec*, gpointer self) {
  auto* screens = static_cast<SaverScreens*>(self);
  auto* sized = GDK_MONITOR(monitor);
  const SIZE size = pixelSize(sized);
  if (size.cx <= 0 || size.cy <= 0) return;
  screens->stopWaiting(sized);
  screens->cover(sized);
}

void SaverScreens::onRemoved(GdkDisplay*, GdkMonitor* monitor, gpointer self) {
  auto* screens = static_cast<SaverScreens*>(self);
  screens->stopWaiting(monitor);
  std::erase_if(screens->covered,
                [monitor](const auto& one) { return one->output->monitor() == monitor; });
}
