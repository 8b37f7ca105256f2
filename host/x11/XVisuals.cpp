/*
 * Picks the visual for a new window from those the server lists, and creates the window with it.
 * visualUnder answers with a default WindowVisual wherever the parent's visual is kept, and with a
 * new colormap only where another is chosen. That colormap being None or not is what createWindow
 * and freeColormap go by.
 */
#include "host/x11/XVisuals.h"

#include <vector>

#include "host/x11/XRules.h"

namespace {

std::vector<XVisualInfo> visualsOf(Display* display, long mask, XVisualInfo wanted) {
  int count = 0;
  XVisualInfo* found = XGetVisualInfo(display, mask, &wanted, &count);
  // With no match the pointer is null and the count is taken as 0, so the vector is empty.
  std::vector<XVisualInfo> visuals(found, found + (found ? count : 0));
  if (found) XFree(found);
  return visuals;
}

}  // namespace

WindowVisual visualUnder(Display* display, Screen* screen, Visual* parentVisual,
                         FramePacking packing) {
  XVisualInfo wanted{};
  wanted.visualid = XVisualIDFromVisual(parentVisual);
  const std::vector<XVisualInfo> parents = visualsOf(display, VisualIDMask, wanted);
  if (parents.empty()) return {};
  const XVisualInfo& parent = parents.front();
  if (packing == FramePacking::allowed &&
      framePixelsFor(parent.c_class, parent.depth, parent.red_mask, parent.green_mask,
                     parent.blue_mask))
    return {};
  // The parent's visual id is still in `wanted`, but the mask passed next makes Xlib compare the
  // screen alone.
  wanted.screen = XScreenNumberOfScreen(screen);
  const auto chosen = surfaceVisual(parent, visualsOf(display, VisualScreenMask, wanted));
  if (!chosen || chosen->visualid == parent.visualid) return {};
  return {chosen->visual, chosen->depth,
          XCreateColormap(display, RootWindowOfScreen(screen), chosen->visual, AllocNone)};
}

Window createWindow(Display* display, Window parent, int x, int y, int width, int height,
                    const WindowVisual& visual, XSetWindowAttributes settings,
                    unsigned long mask) {
  if (visual.colormap != None) {
    settings.colormap = visual.colormap;
    settings.border_pixel = 0;
    settings.background_pixel = 0;  // black in every TrueColor visual
    // CWBackPixel is not added, so the zero background counts only if the caller's mask asks for
    // one.
    mask |= CWColormap | CWBorderPixel;
  }
  return XCreateWindow(display, parent, x, y, static_cast<unsigned>(width),
                       static_cast<unsigned>(height), 0, visual.depth, InputOutput, visual.visual,
                       mask, &settings);
}

void freeColormap(Display* display, const WindowVisual& visual) {
  if (visual.colormap != None) XFreeColormap(display, visual.colormap);
}
