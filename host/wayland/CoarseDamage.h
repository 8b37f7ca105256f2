// Damage in few rectangles. A compositor may repaint a damage of many rectangles as their
// bounding box (wlroots does past 20, counted after it has added the frames that its buffer
// missed), so that a few small changes far apart cost it a whole output.
#pragma once

#include "host/wayland/Region.h"

// A region of at most `most` rectangles that covers `area`: while there are more, the two whose
// bounding box adds the least area are merged into it. `area` itself when it has no more.
Region coveringRectangles(const cairo_region_t* area, int most);
