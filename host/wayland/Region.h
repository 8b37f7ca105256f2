// A cairo region that is destroyed with its owner.
#pragma once

#include <cairo.h>

#include <memory>

struct RegionDestroy {
  void operator()(cairo_region_t* region) const { cairo_region_destroy(region); }
};
using Region = std::unique_ptr<cairo_region_t, RegionDestroy>;
