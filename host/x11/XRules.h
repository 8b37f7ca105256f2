// What the X11 host decides without a server: the Win32 message an X event stands for, which
// visuals it draws on and how their pixels are packed.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

#include "host/zof/WindowId.h"
#include "platform/win.h"

// Window ids are read apart from Xlib, on zof's command line.
static_assert(std::is_same_v<Window, XWindowId>);

struct WindowMessage {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// Keys, the left, middle and right buttons, moves and the loss of focus become the messages the
// close rule judges; Expose becomes WM_ERASEBKGND. Everything else stands for nothing.
std::optional<WindowMessage> messageForEvent(const XEvent& event);

// True for TrueColor visuals of depth 24 or 32 whose masks give 0x00RRGGBB, the surfaces'
// format, so that frames go to the server without conversion.
bool holdsSurfacePixels(int visualClass, int depth, unsigned long redMask, unsigned long greenMask,
                        unsigned long blueMask);

// How a frame's pixels reach a window of a visual: as they are, or packed into 16 bits.
enum class FramePixels {
  surface,  // 32 bits a pixel, 0x00RRGGBB
  rgb565,   // 16 bits a pixel: red in 0xF800, green in 0x07E0, blue in 0x001F
};

// The packing for a visual, or nullopt where the host cannot draw on it: TrueColor of depth 24
// or 32 with the surfaces' masks, or of depth 16 with the 565 masks.
std::optional<FramePixels> framePixelsFor(int visualClass, int depth, unsigned long redMask,
                                          unsigned long greenMask, unsigned long blueMask);

// The visual for a window of the saver's own among those the screen offers, the default one
// first: the default where it holds the surfaces' pixels, else a 24-bit visual that does, else a
// 32-bit one. Nullopt when none does, and the caller falls back on the default visual.
std::optional<XVisualInfo> surfaceVisual(const XVisualInfo& defaultVisual,
                                         const std::vector<XVisualInfo>& offered);

// Packs `count` 0x00RRGGBB pixels into 565 ones by keeping each channel's high bits, as the
// server's own conversion to a 16-bit screen does.
void packRgb565(const std::uint32_t* source, std::uint16_t* target, int count);
