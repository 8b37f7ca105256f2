#include "host/wayland/PictureWindow.h"

#include <glib.h>

#include <utility>

#include "host/wayland/ChangedRows.h"
#include "host/wayland/PictureSurface.h"

PictureWindow::PictureWindow(int width, int height,
                             std::function<void(const cairo_region_t*)> changed,
                             std::function<void()> closing)
    : shown(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
      unshown(cairo_region_create()),
      changed(std::move(changed)),
      closing(std::move(closing)) {
  // The GDI reads back what it draws into a window, so the window keeps pixels of its own and
  // the painted picture changes only between two frames, never while one is being drawn.
  surface.allocate(width, height, 32);
  surface.keepMemoryWritten();
}

PictureWindow::~PictureWindow() {
  {
    std::lock_guard lock(framing);
    if (pendingCall) g_source_remove(pendingCall);
  }
  cairo_surface_destroy(shown);
}

void PictureWindow::showOn(PictureSurface* shownOn) {
  std::lock_guard lock(framing);
  if (target && !shownOn) shownIsOld = true;
  target = shownOn;
}

void PictureWindow::drawn(const ShownChanges& changes) {
  // The pixels are copied from memory, which holds every area, the fills' too, since the window
  // keeps its memory written. The picture surface takes the areas as they are; into GTK's
  // picture go the rows of the box around them that differ.
  framePacing.await();
  std::lock_guard lock(framing);
  if (target) return target->show(surface.rows(), changes);
  const RECT frameArea = boundsOf(changes);
  RECT area = frameArea;
  if (shownIsOld) area = {0, 0, surface.width(), surface.height()};
  shownIsOld = false;
  cairo_surface_flush(shown);
  // Cairo's RGB24 is 0x00RRGGBB in 32-bit words of the machine's order, as our pixels are.
  copyChangedRows(surface.rows(), area, cairo_image_surface_get_data(shown),
                  cairo_image_surface_get_stride(shown), [this](const RECT& band) {
                    const cairo_rectangle_int_t rectangle = {band.left, band.top,
                                                             band.right - band.left,
                                                             band.bottom - band.top};
                    cairo_region_union_rectangle(unshown.get(), &rectangle);
                    cairo_surface_mark_dirty_rectangle(shown, rectangle.x, rectangle.y,
                                                       rectangle.width, rectangle.height);
                  });
  // One call at a time is enough: it shows everything that changed up to the moment it runs.
  if (!pendingCall && !cairo_region_is_empty(unshown.get())) pendingCall = g_idle_add(showChanges, this);
}

int PictureWindow::showChanges(void* self) {
  auto* window = static_cast<PictureWindow*>(self);
  Region area;
  {
    std::lock_guard lock(window->framing);
    window->pendingCall = 0;
    area = std::exchange(window->unshown, Region(cairo_region_create()));
  }
  window->changed(area.get());
  return G_SOURCE_REMOVE;
}

void PictureWindow::paint(cairo_t* cairo, int scale) {
  std::lock_guard lock(framing);
  cairo_surface_set_device_scale(shown, scale, scale);
  cairo_set_source_surface(cairo, shown, 0, 0);
  cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cairo);
}

void PictureWindow::pointerEntered(POINT where) { pointerRule.emplace(true, where); }

void PictureWindow::defaultHandling(UINT message, WPARAM wParam, LPARAM lParam) {
  if (closed) return;
  bool closes;
  if (message == WM_MOUSEMOVE) {
    // A move before any entry is taken as the entry, which it stands for.
    if (!pointerRule) {
      pointerEntered({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return;
    }
    closes = pointerRule->closes(message, wParam, lParam);
  } else {
    closes = keyRule.closes(message, wParam, lParam);
  }
  if (!closes) return;
  closed = true;
  closing();
}
