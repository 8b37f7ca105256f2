// Zof in a web page: the page is the screen, one memory window of the canvas's size is the saver
// window, and the page's frame callbacks ask for each frame, since a page without special
// headers has no threads. The page's glue (zof-page.js) calls these functions; the pixels it
// reads are the host's, in the canvas's order (red, green, blue, alpha), valid until the next
// frame.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <vector>

#include "platform/scrnsave.h"
#include "platform/soft/screen.h"

namespace {

// The one saver window of the page, and its picture as the canvas takes it.
struct PageScreen {
  HWND window = nullptr;
  std::vector<std::uint8_t> rgba;
};

PageScreen& pageScreen() {
  static PageScreen screen;
  return screen;
}

}  // namespace

LRESULT WINAPI DefScreenSaverProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

extern "C" {

// Null when the saver takes the option, else one line saying why not, as for the other hosts.
EMSCRIPTEN_KEEPALIVE const char* zofSetOption(const char* name, const char* value) {
  return ScreenSaverSetOption(name, value);
}

EMSCRIPTEN_KEEPALIVE void zofSeed(unsigned seed) { ScreenSaverSeedRandom(seed); }

// Makes the saver window of the canvas's size; false when memory ran short for its pictures.
EMSCRIPTEN_KEEPALIVE int zofStart(int width, int height) {
  PageScreen& screen = pageScreen();
  if (screen.window) return 0;
  ScreenSaverDrawOnHostThread();
  setScreenSize(width, height);
  screen.window = createMemoryWindow(width, height);
  if (ScreenSaverProc(screen.window, WM_CREATE, 0, 0) == -1) {
    destroyMemoryWindow(screen.window);
    screen.window = nullptr;
    return 0;
  }
  screen.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
  return 1;
}

// Draws the next frame and returns the milliseconds to wait before the one after; 0 when the
// saver has no more frames.
EMSCRIPTEN_KEEPALIVE int zofFrame() {
  PageScreen& screen = pageScreen();
  return static_cast<int>(ScreenSaverDrawFrame(screen.window));
}

// The window's picture in the canvas's byte order, opaque.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* zofPixels() {
  PageScreen& screen = pageScreen();
  const PixelView view = viewWindow(screen.window);
  std::uint8_t* out = screen.rgba.data();
  for (int y = 0; y < view.height; ++y) {
    const std::uint32_t* row = view.pixels + static_cast<std::size_t>(y) * view.stride;
    for (int x = 0; x < view.width; ++x) {
      const std::uint32_t pixel = row[x];
      *out++ = static_cast<std::uint8_t>(pixel >> 16);
      *out++ = static_cast<std::uint8_t>(pixel >> 8);
      *out++ = static_cast<std::uint8_t>(pixel);
      *out++ = 0xFF;
    }
  }
  return screen.rgba.data();
}

}  // extern "C"
