#include "platform/soft/user/window.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/soft/screen.h"

namespace {

struct WindowRegistry {
  std::mutex mutex;
  std::vector<SoftWindow*> windows;
};

WindowRegistry& registry() {
  static WindowRegistry instance;
  return instance;
}

struct Desktop {
  std::mutex mutex;
  std::unique_ptr<SoftWindow> window;
  int width = 1024;
  int height = 768;
};

Desktop& desktop() {
  registry();  // made first so that it outlives the desktop window at exit
  static Desktop instance;
  return instance;
}

// Without the memory for its picture, the desktop keeps the old one or none: nothing the saver
// shows comes from it, GetSystemMetrics tells the screen's size apart from it, and no caller of
// GetDesktopWindow or setScreenSize expects a failure.
void giveDesktopPicture(Desktop& d) {
  try {
    d.window->surface.allocate(d.width, d.height, 32);
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

SoftWindow::SoftWindow() {
  WindowRegistry& r = registry();
  std::lock_guard lock(r.mutex);
  r.windows.push_back(this);
}

SoftWindow::~SoftWindow() {
  WindowRegistry& r = registry();
  std::lock_guard lock(r.mutex);
  std::erase(r.windows, this);
}

SoftWindow* SoftWindow::find(HWND window) {
  WindowRegistry& r = registry();
  std::lock_guard lock(r.mutex);
  auto* candidate = reinterpret_cast<SoftWindow*>(window);
  return std::find(r.windows.begin(), r.windows.end(), candidate) != r.windows.end() ? candidate
                                                                                    : nullptr;
}

void SoftWindow::drawn(const ShownChanges&) {}

SoftWindow& desktopWindow() {
  Desktop& d = desktop();
  std::lock_guard lock(d.mutex);
  if (!d.window) {
    d.window = std::make_unique<SoftWindow>();
    giveDesktopPicture(d);
  }
  return *d.window;
}

void setScreenSize(int width, int height) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mutex);
  d.width = width;
  d.height = height;
  if (d.window) giveDesktopPicture(d);
}

HWND GetDesktopWindow() { return desktopWindow().handle(); }

HWND createMemoryWindow(int width, int height, DWORD style) {
  auto* window = new SoftWindow;
  window->style = style;
  window->surface.allocate(width, height, 32);
  window->surface.trackChanges();
  return window->handle();
}

// An unknown handle deletes null, which does nothing. The desktop's handle must not come here,
// because its unique_ptr owns that window.
void destroyMemoryWindow(HWND window) { delete SoftWindow::find(window); }

PixelView viewWindow(HWND window) {
  SoftWindow* w = SoftWindow::find(window);
  if (!w) return {};
  const Surface& s = w->surface;
  return {s.pixels(), s.width(), s.height(), s.stride(), s.bitsPerPixel()};
}
