// The units in which a compositor lays out its outputs, which GDK gives as each monitor's
// geometry. The xdg-output protocol has them in units of the output's scale (a 1600 x 1200 output
// at scale 2 is 800 x 600), as sway and KWin send them; mutter's layout in physical pixels, which
// GNOME uses unless fractional scaling is on, sends the same output as 1600 x 1200.
#pragma once

typedef struct _GdkDisplay GdkDisplay;  // as GDK declares it

// True where some output of a scale above 1 is as large in the layout as in its current mode:
// then the layout counts pixels, and a monitor's geometry is its size in pixels already. Asked of
// the compositor anew on each call, on a queue of our own, so that it dispatches none of GTK's
// events.
bool layoutCountsPixels(GdkDisplay* display);
