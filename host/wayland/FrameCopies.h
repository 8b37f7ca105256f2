// The frames of a surface that shows them from several buffers in turn: what each buffer must
// take of a frame before it is shown, and what the compositor must be told changed.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "host/wayland/Region.h"
#include "platform/soft/gdi/pixel_rows.h"

class FrameCopies {
 public:
  // Rows of `stride` bytes, in the format of the saver's pixels.
  struct Picture {
    unsigned char* pixels;
    std::ptrdiff_t stride;
  };

  FrameCopies(int width, int height);

  // A black picture joins the buffers, as number count() - 1.
  void add(Picture picture);
  std::size_t count() const { return buffers.size(); }

  // The frame has changed within the areas of `changes`, as the GDI told them, since the last
  // call of `bring`.
  void changed(const ShownChanges& changes);
  // Makes buffer `target` hold `frame`, which changed only where `changed` said, and returns
  // the rectangles that changed since the buffer brought last, which the compositor shows: what
  // a commit of the target must damage. Before the first, that is the whole picture; when empty,
  // nothing changed and the target need not be shown.
  Region bring(std::size_t target, const PixelRows& frame);

 private:
  struct Buffer {
    Picture picture;
    // Holds every pixel that changed since the buffer was brought last.
    Region behind;
  };

  const int width;
  const int height;
  std::vector<Buffer> buffers;
  bool shownAny = false;  // a buffer has been brought
  Region unshown;         // what changed since the buffer brought last
};
