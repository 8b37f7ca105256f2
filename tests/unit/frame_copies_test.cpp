// The frames that the Wayland host shows from several buffers in turn: each buffer shown holds
// the whole frame, and the compositor is told every pixel that differs from the frame it showed
// before, within the areas that the GDI told changed since then, whichever buffer held what.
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

// What differs, as the GDI tells it: areas that hold every changed pixel, here each run of them
// in a row, those that became white as fills and those that became black as copies.
ShownChanges changesBetween(const Pixels& before, const Pixels& after) {
  ShownChanges changes;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width;) {
      const auto at = [&](int i) { return static_cast<std::size_t>(y) * width + i; };
      if (before[at(x)] == after[at(x)]) {
        ++x;
        continue;
      }
      const int left = x;
      const Pixel colour = after[at(x)];
      while (x < width && before[at(x)] != after[at(x)] && after[at(x)] == colour) ++x;
      const RECT area = {left, y, x, y + 1};
      if (colour == whitePixel) changes.fills.push_back({area, colour});
      else changes.copies.push_back(area);
    }
  return changes;
}

bool inAny(const std::vector<RECT>& areas, int x, int y) {
  for (const RECT& area : areas)
    if (x >= area.left && x < area.right && y >= area.top && y < area.bottom) return true;
  return false;
}

}  // namespace

TEST(FrameCopies, EachBufferShownHoldsTheFrameAndTheDamageHoldsWhatChangedSinceTheFrameShown) {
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
      {"a spot that comes and goes while every buffer is held", 2,
       {{a, 0}, {b, 1}, {ab, {}}, {b, 0}, {a, 1}}},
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
    std::vector<RECT> toldSinceShown;
    int stepNumber = 0;
    for (const Step& step : c.steps) {
      ++stepNumber;
      const Pixels frame = frameOf(step.spots);
      for (int y = 0; y < height; ++y) {
        source.fill(y, 0, width, blackPixel);
        for (const Spot& spot : step.spots)
          if (spot.y == y) source.fill(y, spot.x, spot.x + spot.length, whitePixel);
      }
      const ShownChanges changes = changesBetween(drawn, frame);
      copies.changed(changes);
      toldSinceShown.insert(toldSinceShown.end(), changes.copies.begin(), changes.copies.end());
      for (const ShownChanges::Fill& fill : changes.fills) toldSinceShown.push_back(fill.area);
      drawn = frame;
      if (step.adds) addBuffer();
      if (!step.into) continue;
      const Region damage = copies.bring(*step.into, source);
      ASSERT_EQ(buffers[*step.into], frame) << c.name << ", step " << stepNumber;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const bool differs = !shown || (*shown)[static_cast<std::size_t>(y) * width + x] !=
                                             frame[static_cast<std::size_t>(y) * width + x];
          const bool damaged = cairo_region_contains_point(damage.get(), x, y);
          if (differs) {
            ASSERT_TRUE(damaged) << c.name << ", step " << stepNumber << ": " << x << ", " << y
                                 << " changed and is not told";
          }
          if (shown && damaged) {
            ASSERT_TRUE(inAny(toldSinceShown, x, y))
                << c.name << ", step " << stepNumber << ": " << x << ", " << y
                << " is told but lies in no area that changed";
          }
        }
      toldSinceShown.clear();
      shown = frame;
    }
  }
}
