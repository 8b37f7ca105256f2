#include "host/wayland/PictureWindow.h"

#include <algorithm>
#include <cstring>

#include <glib.h>

PictureWindow::PictureWindow(int width, int height, std::function<void(const RECT&)> changed,
                             std::function<void()> closing)
    : shown(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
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

void PictureWindow::drawn(const RECT& area) {
  std::lock_guard lock(framing);
  // Cairo's RGB24 is 0x00RRGGBB in 32-bit words of the machine's order, as our pixels are.
  cairo_surface_flush(shown);
  unsigned char* rows = cairo_image_surface_get_data(shown);
  const int stride = cairo_image_surface_get_stride(shown);
  const std::size_t bytes = static_cast<std::size_t>(area.right - area.left) * sizeof(Pixel);
  for (int y = area.top; y < area.bottom; ++y) {
    std::memcpy(rows + static_cast<std::ptrdiff_t>(y) * stride + area.left * sizeof(Pixel),
                surface.rows().read(y) + area.left, bytes);
  }
  cairo_surface_mark_dirty_rectangle(shown, area.left, area.top, area.right - area.left,
                                     area.bottom - area.top);
  if (unshown) {
    unshown->left = std::min(unshown->left, area.left);
    unshown->top = std::min(unshown->top, area.top);
    unshown->right = std::max(unshown->right, area.right);
    unshown->bottom = std::max(unshown->bottom, area.bottom);
  } else {
    unshown = area;
  }
  // One call at a time is enough: it shows everything that changed up to the moment it runs.
  if (!pendingCall) pendingCall = g_idle_add(showChanges, this);
}

int PictureWindow::showChanges(void* self) {
  auto* window = static_cast<PictureWindow*>(self);
  RECT area;
  {
    std::lock_guard lock(window->framing);
    window->pendingCall = 0;
    if (!window->unshown) return G_SOURCE_REMOVE;
    area = *window->unshown;
    window->unshown.reset();
  }
  window->changed(area);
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
