// The frames that the Wayland host shows from several buffers in turn: each buffer shown holds
// the whole frame, and the compositor is told every pixel that differs from the frame it showed
// before, in rectangles of rows that all differ, whichever buffer held what.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "host/wayland/FrameCopies.h"

namespace {

constexpr int width = 64;
constexpr int height = 24;

struct Spot {
  int x, y, length;
};

using Pixels = std::vector<Pixel>;

// One step: the next frame, white spots over black, and the buffer that is brought to it, or
// none when every buffer is held and the frame is left out; `adds` makes a new buffer first.
struct Step {
  std::vector<Spot> spots;
  std::optional<std::size_t> into;
  bool adds = false;
};

Pixels frameOf(const std::vector<Spot>& spots) {
  Pixels frame(static_cast<std::size_t>(width) * height, blackPixel);
  for (const Spot& spot : spots)
    for (int x = spot.x; x < spot.x + spot.length; ++x)
      frame[static_cast<std::size_t>(spot.y) * width + x] = whitePixel;
  return frame;
}

// The smallest rectangle around what differs, as the GDI tells it; empty when nothing does.
RECT areaBetween(const Pixels& before, const Pixels& after) {
  RECT area = {width, height, 0, 0};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (before[static_cast<std::size_t>(y) * width + x] !=
          after[static_cast<std::size_t>(y) * width + x]) {
        area = {std::min<LONG>(area.left, x), std::min<LONG>(area.top, y),
                std::max<LONG>(area.right, x + 1), std::max<LONG>(area.bottom, y + 1)};
      }
  return area;
}

}  // namespace

TEST(FrameCopies, EachBufferShownHoldsTheFrameAndTheDamageIsExactlyTheRowsThatDiffer) {
  struct Case {
    const char* name;
    int buffers;  // at the start
    std::vector<Step> steps;
  };
  const std::vector<Spot> a = {{3, 2, 5}};
  const std::vector<Spot> b = {{40, 20, 2}};
  const std::vector<Spot> ab = {{3, 2, 5}, {40, 20, 2}};
  const Case cases[] = {
      {"two buffers in turn, and a spot that goes and comes back", 2,
       {{a, 0}, {b, 1}, {a, 0}, {ab, 1}, {b, 0}}},
      {"one buffer again and again, released at once each time", 1,
       {{a, 0}, {b, 0}, {a, 0}, {{}, 0}}},
      {"a frame left out while every buffer is held", 2, {{a, 0}, {b, 1}, {ab, {}}, {a, 0}}},
      {"a third buffer, black, joins behind the others", 2,
       {{a, 0}, {b, 1}, {ab, 2, true}, {a, 0}, {b, 2}}},
      {"a frame like the one shown tells nothing", 2, {{a, 0}, {a, 1}, {b, 0}}},
  };
  for (const Case& c : cases) {
    FrameCopies copies(width, height);
    std::vector<Pixels> buffers;
    buffers.reserve(8);
    const auto addBuffer = [&] {
      buffers.emplace_back(static_cast<std::size_t>(width) * height, blackPixel);
      copies.add({reinterpret_cast<unsigned char*>(buffers.back().data()),
                  static_cast<std::ptrdiff_t>(width * sizeof(Pixel))});
    };
    for (int i = 0; i < c.buffers; ++i) addBuffer();
    PixelRows source;
    source.allocate(width, height);
    source.keepMemoryWritten();
    Pixels drawn = frameOf({});
    std::optional<Pixels> shown;
    int stepNumber = 0;
    for (const Step& step : c.steps) {
      ++stepNumber;
      const Pixels frame = frameOf(step.spots);
      for (int y = 0; y < height; ++y) {
        source.fill(y, 0, width, blackPixel);
        for (const Spot& spot : step.spots)
          if (spot.y == y) source.fill(y, spot.x, spot.x + spot.length, whitePixel);
      }
      copies.changed(areaBetween(drawn, frame));
      drawn = frame;
      if (step.adds) addBuffer();
      if (!step.into) continue;
      const Region damage = copies.bring(*step.into, source);
      ASSERT_EQ(buffers[*step.into], frame) << c.name << ", step " << stepNumber;
      for (int y = 0; y < height; ++y) {
        bool rowDiffers = false;
        bool rowDamaged = false;
        for (int x = 0; x < width; ++x) {
          const bool differs = !shown || (*shown)[static_cast<std::size_t>(y) * width + x] !=
                                             frame[static_cast<std::size_t>(y) * width + x];
          const bool damaged = cairo_region_contains_point(damage.get(), x, y);
          rowDiffers |= differs;
          rowDamaged |= damaged;
          if (differs) {
            ASSERT_TRUE(damaged) << c.name << ", step " << stepNumber << ": " << x << ", " << y
                                 << " changed and is not told";
          }
        }
        EXPECT_EQ(rowDamaged, rowDiffers)
            << c.name << ", step " << stepNumber << ": row " << y << " is told but did not change";
      }
      shown = frame;
    }
  }
}
