// Copies what differs of an area of the saver's pixels into a picture that the compositor shows,
// and tells it as rectangles of neighbouring rows, for the compositor to take again.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <type_traits>

#include "platform/soft/gdi/pixel_rows.h"

namespace changed_rows {

template <bool copies, class Target, class Band>
void scan(const PixelRows& source, const RECT& area, Target* target, std::ptrdiff_t stride,
          Band band) {
  using Row = std::conditional_t<copies, Pixel, const Pixel>;
  std::optional<RECT> run;
  const auto endRun = [&] {
    if (run) band(*run);
    run.reset();
  };
  for (int y = area.top; y < area.bottom; ++y) {
    auto* to = reinterpret_cast<Row*>(target + y * stride);
    const Pixel* from = source.read(y);
    int left = area.left;
    int right = area.right;
    while (left < right && to[left] == from[left]) ++left;
    while (left < right && to[right - 1] == from[right - 1]) --right;
    if (left == right) {
      endRun();
      continue;
    }
    if constexpr (copies)
      std::memcpy(to + left, from + left, static_cast<std::size_t>(right - left) * sizeof(Pixel));
    if (run) {
      run->left = std::min(run->left, left);
      run->right = std::max(run->right, right);
      run->bottom = y + 1;
    } else {
      run = RECT{left, y, right, y + 1};
    }
  }
  endRun();
}

}  // namespace changed_rows

// The GDI tells one rectangle around all that a frame changed, which on a whole frame is most of
// the picture while only a few of its rows differ from the one before. Each run of rows that
// differ becomes one rectangle, as wide as their differing pixels reach, and `band(RECT)` is
// called for it. `target` holds rows of the same size, `stride` bytes apart, in the same format.
template <class Band>
void copyChangedRows(const PixelRows& source, const RECT& area, unsigned char* target,
                     std::ptrdiff_t stride, Band band) {
  changed_rows::scan<true>(source, area, target, stride, band);
}

// The same rectangles, with `target` left as it is: for a picture that the compositor still
// reads, to tell it what differs from the one it shows.
template <class Band>
void findChangedRows(const PixelRows& source, const RECT& area, const unsigned char* target,
                     std::ptrdiff_t stride, Band band) {
  changed_rows::scan<false>(source, area, target, stride, band);
}
