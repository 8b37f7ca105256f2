// The units in which a compositor lays out its outputs, which GDK gives as each monitor's
// geometry. The xdg-output protocol has them in units of the output's scale (a 1600 x 1200 output
// at scale 2 is 800 x 600), as sway and KWin send them; mutter's layout in physical pixels, which
// GNOME uses unless fractional scaling is on, sends the same output as 1600 x 1200.
#pragma once

typedef struct _GdkDisplay GdkDisplay;  // as GDK declares it

// What one output tells of itself: its current mode in pixels, turned by its transform (the
// values of wl_output's), its scale, and its size in the layout (xdg-output's).
struct OutputUnits {
  int transform = 0;
  int modeWidth = 0;
  int modeHeight = 0;
  int scale = 1;
  int layoutWidth = 0;
  int layoutHeight = 0;
};

// True where the output of a scale above 1 is as large in the layout as its mode, turned as it
// lies: then that layout counts pixels. At scale 1 both ways agree, and say nothing.
constexpr bool layoutIsMode(const OutputUnits& output) {
  const bool turned = output.transform % 2 == 1;  // a quarter turn, mirrored or not
  const int width = turned ? output.modeHeight : output.modeWidth;
  const int height = turned ? output.modeWidth : output.modeHeight;
  return output.scale > 1 && width > 0 && height > 0 && output.layoutWidth == width &&
         output.layoutHeight == height;
}

// True where some output of a scale above 1 is as large in the layout as in its current mode:
// then the layout counts pixels, and a monitor's geometry is its size in pixels already. Asked of
// the compositor anew on each call, on a queue of our own, so that it dispatches none of GTK's
// events.
bool layoutCountsPixels(GdkDisplay* display);
