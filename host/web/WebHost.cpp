// Zof in a web page: the page is the screen, one window in memory of the canvas's size is the
// saver window, and the page's frame callbacks ask for each frame, since a page without special
// headers has no threads. The page's glue (zof-page.js) calls these functions; the picture it
// puts on the canvas is the host's, in the canvas's order (red, green, blue, alpha), kept up to
// date area by area as the frames change it, and read by the page where it lies in the module's
// memory.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "host/CloseRule.h"
#include "platform/scrnsave.h"
#include "platform/soft/screen.h"
#include "platform/soft/user/window.h"

namespace {

// A pixel of ours, 0x00RRGGBB, as the canvas holds it in memory: the bytes red, green, blue and
// alpha, which on WebAssembly's little-endian words is 0xAABBGGRR.
constexpr std::uint32_t canvasPixel(Pixel pixel) {
  return 0xFF000000u | ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
}

// The saver window of the page. It draws into memory of its own and keeps, in order, the areas
// that its drawing changed, as the X11 host shows them: areas of one colour, which the page
// fills on the canvas without a picture of them, and the others, which it puts from the canvas's
// picture, into which they are converted when the page takes them. A frame of a screen's size
// changes most rows but few of their pixels (twinkling stars, the circles, the curtain), and much
// of the rest is the sea's one colour a row; putting whole rows took several times the frame.
class PageWindow : public SoftWindow {
 public:
  // Throws std::bad_alloc when memory runs short for the pictures.
  PageWindow(int width, int height)
      : memory(static_cast<std::size_t>(width) * height, blackPixel),
        picture(static_cast<std::size_t>(width) * height) {
    surface.attach(memory.data(), width, height, width);
  }

  void drawn(const ShownChanges& changes) override {
    // Past so many areas, as from frames that the page did not take or from the thousands of
    // circles a hand-edited settings file can ask for, the whole picture is made again when it is
    // taken instead. The dialog's largest counts change up to 1,200 areas a frame at 3840x2160.
    if (whole) return;
    if (areas.size() + changes.fills.size() + changes.copies.size() > mostAreas) {
      whole = true;
      areas.clear();
      return;
    }
    for (const ShownChanges::Fill& fill : changes.fills) {
      areas.push_back({fill.area, static_cast<std::int32_t>(fill.colour)});
    }
    for (const RECT& copy : changes.copies) areas.push_back({copy, copied});
  }

  // The picture in the canvas's order, every row `surface.width()` pixels long. Only the areas to
  // put hold what the window shows: the canvas itself keeps the fills.
  const std::uint32_t* pixels() const { return picture.data(); }

  // The areas that changed since the last call, in the order to apply them, as left, top, width,
  // height and a colour 0x00RRGGBB to fill with, or -1 to put from the picture, which now holds
  // them; `taken` says how many. The list starts afresh.
  const std::int32_t* takeChanged(int& taken) {
    if (whole) {
      // Every pixel written out into memory, the solid cells' too.
      surface.pixels();
      areas.assign(1, {{0, 0, surface.width(), surface.height()}, copied});
      whole = false;
    }
    // Memory holds every area to copy, but for what a fill later in the list covers.
    const Pixel* from = memory.data();
    told.clear();
    for (const Area& area : areas) {
      const RECT& r = area.area;
      told.insert(told.end(), {r.left, r.top, r.right - r.left, r.bottom - r.top, area.colour});
      if (area.colour != copied) continue;
      convert(from, r);
    }
    taken = static_cast<int>(areas.size());
    areas.clear();
    return told.data();
  }

 private:
  // Each area costs the page a call of its own, a microsecond or two.
  static constexpr std::size_t mostAreas = 4096;
  static constexpr std::int32_t copied = -1;
  struct Area {
    RECT area;
    std::int32_t colour;
  };

  // The pixels of `area` of `from`, the picture's size, into the picture. Its bounds are read
  // once, since the picture's words could alias them, so that the row's loop becomes vector code.
  void convert(const Pixel* from, const RECT& area) {
    const int width = surface.width();
    const int left = area.left;
    const int length = area.right - area.left;
    for (int y = area.top; y < area.bottom; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * width + left;
      const Pixel* in = from + row;
      std::uint32_t* out = picture.data() + row;
      for (int x = 0; x < length; ++x) out[x] = canvasPixel(in[x]);
    }
  }

  std::vector<Pixel> memory;
  std::vector<std::uint32_t> picture;
  // The canvas has shown nothing yet.
  bool whole = true;
  std::vector<Area> areas;
  std::vector<std::int32_t> told;
};

// The one saver window of the page.
struct PageScreen {
  std::unique_ptr<PageWindow> window;
  CloseRule closeRule{false, {0, 0}};
  // The areas that the page last took.
  const std::int32_t* areas = nullptr;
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

// Makes the saver window of the canvas's size; false when memory ran short for its pictures. A
// full-screen saver ends on the input that ends it on every host, the cursor starting at
// (cursorX, cursorY) in the canvas's pixels.
EMSCRIPTEN_KEEPALIVE int zofStart(int width, int height, int fullScreen, int cursorX, int cursorY) {
  PageScreen& screen = pageScreen();
  if (screen.window) return 0;
  screen.closeRule = CloseRule(fullScreen != 0, {cursorX, cursorY});
  ScreenSaverDrawOnHostThread();
  setScreenSize(width, height);
  try {
    screen.window = std::make_unique<PageWindow>(width, height);
  } catch (const std::bad_alloc&) {
    screen.window.reset();
    return 0;
  }
  if (ScreenSaverProc(screen.window->handle(), WM_CREATE, 0, 0) == -1) {
    screen.window.reset();
    return 0;
  }
  return 1;
}

// Draws the next frame and returns the milliseconds to wait before the one after; 0 when the
// saver has no more frames.
EMSCRIPTEN_KEEPALIVE int zofFrame() {
  PageScreen& screen = pageScreen();
  return screen.window ? static_cast<int>(ScreenSaverDrawFrame(screen.window->handle())) : 0;
}

// The window's picture in the canvas's byte order, opaque, in the module's memory, where the
// areas to put are; it stays where it is until the saver window ends.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* zofPixels() {
  PageScreen& screen = pageScreen();
  return screen.window ? screen.window->pixels() : nullptr;
}

// The number of areas that changed since the last call, for the page to apply to the canvas in
// their order; they lie at zofChangedAreas(), each as left, top, width, height and a colour
// 0x00RRGGBB to fill with, or -1 to put from zofPixels(), until the next call.
EMSCRIPTEN_KEEPALIVE int zofTakeChanged() {
  PageScreen& screen = pageScreen();
  if (!screen.window) return 0;
  int count = 0;
  screen.areas = screen.window->takeChanged(count);
  return count;
}
EMSCRIPTEN_KEEPALIVE const std::int32_t* zofChangedAreas() { return pageScreen().areas; }

// Ends the saver window, so that another may start.
EMSCRIPTEN_KEEPALIVE void zofStop() {
  PageScreen& screen = pageScreen();
  if (!screen.window) return;
  ScreenSaverProc(screen.window->handle(), WM_DESTROY, 0, 0);
  screen.window.reset();
  screen.areas = nullptr;
}

// Whether the page's input ends the saver: a key, a button or a touch, the cursor at (x, y) in
// the canvas's pixels, or the page no longer shown.
EMSCRIPTEN_KEEPALIVE int zofKeyEnds() { return pageScreen().closeRule.closes(WM_KEYDOWN, 0, 0); }
EMSCRIPTEN_KEEPALIVE int zofButtonEnds() {
  return pageScreen().closeRule.closes(WM_LBUTTONDOWN, 0, 0);
}
EMSCRIPTEN_KEEPALIVE int zofMoveEnds(int x, int y) {
  return pageScreen().closeRule.closes(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}
EMSCRIPTEN_KEEPALIVE int zofHidingEnds() {
  return pageScreen().closeRule.closes(WM_ACTIVATEAPP, FALSE, 0);
}

}  // extern "C"
