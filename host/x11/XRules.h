// What the X11 host decides without a server: the Win32 message an X event stands for, the
// window that XSCREENSAVER_WINDOW names, and whether a visual holds our pixels as they are.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>

#include "platform/win.h"

struct WindowMessage {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// Keys, the left, middle and right buttons, moves and the loss of focus become the messages the
// close rule judges; Expose becomes WM_ERASEBKGND. Everything else stands for nothing.
std::optional<WindowMessage> messageForEvent(const XEvent& event);

// The window that a number given for one names: X carries ids in 32 bits (and gives out only
// 29 of them), and Xlib would cut a longer number to its low 32 bits, which name some other
// window, the root among them. So only a nonzero number within 32 bits is a window.
std::optional<Window> windowForId(std::uint64_t id);

// A window id as xscreensaver writes it: hexadecimal after "0x", else decimal; the whole text,
// and a window by windowForId.
std::optional<Window> parseWindowId(const char* text);

// True for TrueColor visuals of depth 24 or 32 whose masks give 0x00RRGGBB, the surfaces'
// format, so that frames go to the server without conversion.
bool holdsSurfacePixels(int visualClass, int depth, unsigned long redMask, unsigned long greenMask,
                        unsigned long blueMask);
