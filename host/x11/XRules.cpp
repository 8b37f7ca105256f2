#include "host/x11/XRules.h"

#include <cstdint>

std::optional<WindowMessage> messageForEvent(const XEvent& event) {
  switch (event.type) {
    case KeyPress:
      return WindowMessage{WM_KEYDOWN, event.xkey.keycode, 1};
    case ButtonPress: {
      const LPARAM where = MAKELPARAM(event.xbutton.x, event.xbutton.y);
      switch (event.xbutton.button) {
        case Button1: return WindowMessage{WM_LBUTTONDOWN, 0, where};
        case Button2: return WindowMessage{WM_MBUTTONDOWN, 0, where};
        case Button3: return WindowMessage{WM_RBUTTONDOWN, 0, where};
        default: return std::nullopt;  // the wheel and extra buttons, which Windows sends apart
      }
    }
    case MotionNotify:
      return WindowMessage{WM_MOUSEMOVE, 0, MAKELPARAM(event.xmotion.x, event.xmotion.y)};
    case FocusOut:
      // Grabs and ungrabs move the focus too, our own at the start among them; so does our taking
      // it from the pointer root while the pointer is over us (detail NotifyPointer), and focus
      // moving into a child of ours. Only a focus that another window took is a loss.
      if (event.xfocus.mode != NotifyNormal || event.xfocus.detail == NotifyPointer ||
          event.xfocus.detail == NotifyInferior)
        return std::nullopt;
      return WindowMessage{WM_ACTIVATEAPP, FALSE, 0};
    case Expose:
      if (event.xexpose.count != 0) return std::nullopt;  // one erase for a run of exposures
      return WindowMessage{WM_ERASEBKGND, 0, 0};
    default:
      return std::nullopt;
  }
}

bool holdsSurfacePixels(int visualClass, int depth, unsigned long redMask, unsigned long greenMask,
                        unsigned long blueMask) {
  return visualClass == TrueColor && (depth == 24 || depth == 32) && redMask == 0xFF0000 &&
         greenMask == 0x00FF00 && blueMask == 0x0000FF;
}

std::optional<FramePixels> framePixelsFor(int visualClass, int depth, unsigned long redMask,
                                          unsigned long greenMask, unsigned long blueMask) {
  if (holdsSurfacePixels(visualClass, depth, redMask, greenMask, blueMask))
    return FramePixels::surface;
  if (visualClass == TrueColor && depth == 16 && redMask == 0xF800 && greenMask == 0x07E0 &&
      blueMask == 0x001F)
    return FramePixels::rgb565;
  return std::nullopt;
}

std::optional<XVisualInfo> surfaceVisual(const XVisualInfo& defaultVisual,
                                         const std::vector<XVisualInfo>& offered) {
  const auto holds = [](const XVisualInfo& visual) {
    return holdsSurfacePixels(visual.c_class, visual.depth, visual.red_mask, visual.green_mask,
                              visual.blue_mask);
  };
  if (holds(defaultVisual)) return defaultVisual;
  // Depth 24 before 32: a 32-bit visual carries alpha, which a compositor would take from our
  // pixels' zero top byte.
  for (const int depth : {24, 32})
    for (const XVisualInfo& visual : offered)
      if (visual.depth == depth && holds(visual)) return visual;
  return std::nullopt;
}

void packRgb565(const std::uint32_t* source, std::uint16_t* target, int count) {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t pixel = source[i];
    target[i] = static_cast<std::uint16_t>((pixel >> 8 & 0xF800) | (pixel >> 5 & 0x07E0) |
                                           (pixel >> 3 & 0x001F));
  }
}
