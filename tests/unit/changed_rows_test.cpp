// What the Wayland host hands the compositor of a frame: the picture it shows ends up equal to
// the saver's pixels, and the rectangles it is told hold every pixel that changed and no row
// that did not.
#include <gtest/gtest.h>

#include <vector>

#include "host/wayland/ChangedRows.h"

namespace {

constexpr int width = 96;
constexpr int height = 40;

struct Spot {
  int x, y, length;
};

}  // namespace

TEST(ChangedRows, ThePictureTakesTheChangesAndTheRectanglesHoldExactlyTheirRows) {
  struct Case {
    const char* name;
    std::vector<Spot> spots;  // spans set to white over a black frame
    std::vector<RECT> bands;  // what the compositor is told
  };
  const Case cases[] = {
      {"nothing changed", {}, {}},
      {"one pixel", {{5, 7, 1}}, {{5, 7, 6, 8}}},
      {"neighbouring rows make one rectangle as wide as both",
       {{10, 3, 4}, {2, 4, 3}}, {{2, 3, 14, 5}}},
      {"a row between two changes parts them", {{0, 0, 1}, {0, 2, 1}}, {{0, 0, 1, 1}, {0, 2, 1, 3}}},
      {"whole rows at the edges", {{0, 0, width}, {0, height - 1, width}},
       {{0, 0, width, 1}, {0, height - 1, width, height}}},
      {"the right edge", {{width - 1, 20, 1}}, {{width - 1, 20, width, 21}}},
  };
  for (const Case& c : cases) {
    PixelRows source;
    source.allocate(width, height);
    source.keepMemoryWritten();
    std::vector<Pixel> picture(static_cast<std::size_t>(width) * height, blackPixel);
    for (const Spot& spot : c.spots) source.fill(spot.y, spot.x, spot.x + spot.length, whitePixel);
    std::vector<RECT> bands;
    // The whole frame, as the GDI tells a copy of the back buffer.
    copyChangedRows(source, {0, 0, width, height},
                    reinterpret_cast<unsigned char*>(picture.data()), width * sizeof(Pixel),
                    [&](const RECT& band) { bands.push_back(band); });
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        ASSERT_EQ(picture[static_cast<std::size_t>(y) * width + x], source.read(y)[x])
            << c.name << " at " << x << ", " << y;
    ASSERT_EQ(bands.size(), c.bands.size()) << c.name;
    for (std::size_t i = 0; i < bands.size(); ++i) {
      EXPECT_EQ(bands[i].left, c.bands[i].left) << c.name << ", rectangle " << i;
      EXPECT_EQ(bands[i].top, c.bands[i].top) << c.name << ", rectangle " << i;
      EXPECT_EQ(bands[i].right, c.bands[i].right) << c.name << ", rectangle " << i;
      EXPECT_EQ(bands[i].bottom, c.bands[i].bottom) << c.name << ", rectangle " << i;
    }
  }
}

TEST(ChangedRows, AFrameLikeTheLastTellsNothingAndChangesNothing) {
  PixelRows source;
  source.allocate(width, height);
  source.keepMemoryWritten();
  for (int y = 0; y < height; y += 3) source.fill(y, y % 7, width - y % 5, 0x123456 + y);
  std::vector<Pixel> picture(static_cast<std::size_t>(width) * height, blackPixel);
  const auto copy = [&] {
    int count = 0;
    copyChangedRows(source, {0, 0, width, height},
                    reinterpret_cast<unsigned char*>(picture.data()), width * sizeof(Pixel),
                    [&](const RECT&) { ++count; });
    return count;
  };
  EXPECT_GT(copy(), 0);
  EXPECT_EQ(copy(), 0);
}
