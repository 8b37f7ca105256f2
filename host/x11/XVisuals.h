// The visual of a window that the X11 host makes: the parent's where frames can be put on it,
// else one of the screen's that holds the surfaces' pixels, with the colormap that it needs.
#pragma once

#include <X11/Xlib.h>

// The visual, depth and colormap of a window of ours, as XCreateWindow takes them.
struct WindowVisual {
  Visual* visual = CopyFromParent;
  int depth = CopyFromParent;
  Colormap colormap = None;  // ours to free, when the visual is not the parent's
};

// Whether a window of ours may take its parent's visual where frames are packed into it (565),
// as a preview among a panel's other 16-bit windows may, or must hold them as they are.
enum class FramePacking { none, allowed };

// The parent's visual where frames can be put on it as they are, or packed where `packing`
// allows it, else a TrueColor visual of 24 or 32 bits that the screen offers beside it. With
// neither, the parent's, which the saver window then reports as one it cannot draw on.
WindowVisual visualUnder(Display* display, Screen* screen, Visual* parentVisual,
                         FramePacking packing);

// XCreateWindow for a window of ours in `visual`: a window whose visual differs from its
// parent's needs a colormap and a border pixel of its own, or the server refuses it.
Window createWindow(Display* display, Window parent, int x, int y, int width, int height,
                    const WindowVisual& visual, XSetWindowAttributes settings,
                    unsigned long mask);

// Frees the colormap that visualUnder made, if it made one.
void freeColormap(Display* display, const WindowVisual& visual);
