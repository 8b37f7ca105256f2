// Whole frames of every background, with the default settings and with the dialog's largest
// counts, as the window holds them, against hashes recorded from the build that still wrote
// every cell of the window out and showed it as one box: how the software GDI keeps, skips or
// shows pixels may change, a pixel of a frame may not.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/random.h"
#include "saver/CSaverStage.h"
#include "settings/CSaverSettings.h"
#include "tests/unit/saver_fixture.h"

namespace {

// FNV-1a over the 0x00RRGGBB words of the frame, row by row.
std::uint64_t hashOf(const PixelView& view) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      std::uint32_t pixel = view.at(x, y);
      for (int byte = 0; byte < 4; ++byte, pixel >>= 8) {
        hash = (hash ^ (pixel & 0xFF)) * 0x100000001b3u;
      }
    }
  }
  return hash;
}

struct Frame {
  int index;
  std::uint64_t hash;
};

struct Case {
  const char* name;
  int width;
  int height;
  int backType;
  bool largestCounts;
  unsigned seed;
  std::vector<Frame> frames;
};

// Frames 0 and 1, the shore's and the twinkles' first turns, a random pick held and one made
// anew after 501 frames; a screen whose cells come out short at the right as well as full HD.
const Case cases[] = {
    {"shore", 1920, 1080, 1, false, 7,
     {{0, 0x5b8fe8cf5e2c97e9}, {1, 0x767eff87bc911401},
      {51, 0x6a9ba8785e9b5fa4}, {130, 0x07ec5e9c6e37390d}}},
    {"space", 1920, 1080, 2, false, 7,
     {{0, 0x9fa911fe1646df25}, {1, 0x7dd378c389a8222d},
      {51, 0xe51173cd26f53fc5}, {130, 0x3d5143a862730245}}},
    {"earth", 1920, 1080, 3, false, 7,
     {{0, 0x897235bb6afd8ca9}, {1, 0xaba2e77e80903b61},
      {51, 0xd787de4624b94409}, {130, 0xc524ba0871c10cc9}}},
    {"shore, largest counts", 1920, 1080, 1, true, 7,
     {{0, 0x5b8fe8cf5e2c97e9}, {1, 0xde17cd05e21f3208},
      {51, 0x4ef9baae1380a3f0}, {130, 0xa43b04945210d535}}},
    {"space, largest counts", 1920, 1080, 2, true, 7,
     {{0, 0x9fa911fe1646df25}, {1, 0x0689b09f8a180c29},
      {51, 0x85fce3f099335a99}, {130, 0xdd9d08b0518d75dd}}},
    {"earth, largest counts", 1920, 1080, 3, true, 7,
     {{0, 0x897235bb6afd8ca9}, {1, 0x9ef453c2ee67fdfd},
      {51, 0xa086ee57745cbecb}, {130, 0xa3af33fbd1b2b46f}}},
    {"random, largest counts", 801, 601, 4, true, 3,
     {{0, 0x3857141828fbc825}, {499, 0x140334765dd10057},
      {503, 0xcfb3039eaed653ed}, {700, 0x3724863ec2128d7f}}},
};

class Frames : public SaverTest {};

TEST_F(Frames, EachFrameHoldsThePixelsItAlwaysHad) {
  for (const Case& c : cases) {
    setScreenSize(c.width, c.height);
    MemoryWindow window(c.width, c.height);
    CSaverSettings settings;
    settings.BackType = c.backType;
    if (c.largestCounts) {
      settings.LineNum = 255;
      settings.CircleNum = 200;
      settings.StarNum = 200;
      settings.GStarNum = 200;
    }
    // As zof-render does: one thread seeds before building the stage and again before the first
    // frame.
    seedRandom(c.seed);
    CSaverStage stage(c.width, c.height, window);
    stage.ApplySettings(settings);
    seedRandom(c.seed);
    int drawn = 0;
    for (const Frame& frame : c.frames) {
      for (; drawn <= frame.index; ++drawn) stage.RenderFrame();
      EXPECT_EQ(hashOf(viewWindow(window)), frame.hash) << c.name << ", frame " << frame.index;
    }
  }
}

}  // namespace
