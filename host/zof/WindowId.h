// X window ids as zof's command line and XSCREENSAVER_WINDOW give them, read without Xlib so that
// the command line is the same whichever host runs it.
#pragma once

#include <cstdint>
#include <optional>

// An X window's id, of the type that Xlib's Window is (the X11 host checks that they agree).
using XWindowId = unsigned long;

// The window that a number given for one names: X carries ids in 32 bits (and gives out only
// 29 of them), and Xlib would cut a longer number to its low 32 bits, which name some other
// window, the root among them. So only a nonzero number within 32 bits is a window.
std::optional<XWindowId> windowForId(std::uint64_t id);

// A window id as xscreensaver writes it: hexadecimal after "0x", else decimal; the whole text,
// and a window by windowForId.
std::optional<XWindowId> parseWindowId(const char* text);
