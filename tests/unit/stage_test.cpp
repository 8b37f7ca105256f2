#include "saver/CSaverStage.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "settings/CSaverSettings.h"
#include "tests/unit/canvas.h"
#include "tests/unit/heap_count.h"
#include "tests/unit/random_draws.h"
#include "tests/unit/saver_fixture.h"

namespace {

using Stage = SaverTest;

constexpr std::uint32_t white = 0xFFFFFF;
constexpr int walkerDraws = 2;  // every frame: the chick's pose and its step

std::unique_ptr<CSaverStage> stageWith(int backType, HWND window) {
  auto stage = std::make_unique<CSaverStage>(screenWidth, screenHeight,
                                             window);
  CSaverSettings settings;
  settings.BackType = backType;
  // No stars, circles or lines, so that the only draws besides the stage's own are the chick's.
  settings.LineNum = 0;
  settings.CircleNum = 0;
  settings.StarNum = 0;
  settings.GStarNum = 0;
  stage->ApplySettings(settings);
  return stage;
}

TEST_F(Stage, TheFirstFrameCoversTheWholeWindow) {
  for (int backType : {1, 2, 3, 4}) {
    MemoryWindow window(screenWidth, screenHeight);
    paint(window, WHITENESS);
    auto stage = stageWith(backType, window);
    // A new back buffer holds whatever the system gives it; white stands for that here.
    BitBlt(stage->backDC, 0, 0, screenWidth, screenHeight, nullptr, 0, 0, WHITENESS);
    EXPECT_TRUE(stage->RenderFrame());
    EXPECT_EQ(pixelsOtherThan(window, white), screenWidth * screenHeight) << "BackType " << backType;
  }
}

// Closing waits for the frame under way, which the largest counts make long; a frame that
// closing has overtaken is given up: nothing reaches the window and no layer moves on.
TEST_F(Stage, AFrameOvertakenByClosingShowsNothingAndAdvancesNoLayer) {
  for (int backType : {1, 2, 3, 4}) {
    MemoryWindow window(screenWidth, screenHeight);
    paint(window, WHITENESS);
    CSaverStage stage(screenWidth, screenHeight, window);
    CSaverSettings settings;
    settings.BackType = backType;
    settings.LineNum = 255;
    settings.CircleNum = 200;
    settings.StarNum = 200;
    settings.GStarNum = 200;
    stage.ApplySettings(settings);
    stage.running = false;
    bool shown = true;
    EXPECT_EQ(drawsMadeBy([&] { shown = stage.RenderFrame(); }), 0) << "BackType " << backType;
    EXPECT_FALSE(shown) << "BackType " << backType;
    EXPECT_EQ(pixelsOtherThan(window, white), 0) << "BackType " << backType;
  }
}

TEST_F(Stage, AChosenBackgroundMakesNoRandomDraw) {
  for (int backType : {1, 2, 3}) {
    MemoryWindow window(screenWidth, screenHeight);
    auto stage = stageWith(backType, window);
    for (int frame = 1; frame <= 3; ++frame) {
      EXPECT_EQ(drawsMadeBy([&] { stage->RenderFrame(); }), walkerDraws)
          << "BackType " << backType << ", frame " << frame;
      EXPECT_EQ(stage->pickCounter, 0) << "BackType " << backType << ", frame " << frame;
    }
  }
}

TEST_F(Stage, EveryOtherBackTypePicksOnTheFirstFrameAndHoldsThePickFor501Frames) {
  struct Case {
    const char* name;
    int backType;
  };
  const Case cases[] = {
      {"random, as the dialog sets it", 4},
      {"0 from an edited file", 0},
      {"5 from an edited file", 5},
      {"the lowest number", INT_MIN},
  };
  const std::vector<int> pickingFrames = {1, 502, 1003};
  for (const Case& c : cases) {
    MemoryWindow window(screenWidth, screenHeight);
    auto stage = stageWith(c.backType, window);
    std::vector<int> framesThatDrew;
    int heldPick = 0;
    for (int frame = 1; frame <= 1004; ++frame) {
      const int draws = drawsMadeBy([&] { stage->RenderFrame(); }) - walkerDraws;
      if (draws != 0) framesThatDrew.push_back(frame);
      EXPECT_LE(draws, 1) << c.name << ", frame " << frame;
      if (draws == 1) {
        EXPECT_GE(stage->randomPick, 1) << c.name;
        EXPECT_LE(stage->randomPick, 3) << c.name;
        heldPick = stage->randomPick;
      }
      EXPECT_EQ(stage->randomPick, heldPick) << c.name << ", frame " << frame;
    }
    EXPECT_EQ(framesThatDrew, pickingFrames) << c.name;
  }
}

TEST_F(Stage, AnyWindowShowsTheFrameFromItsTopLeftCornerClipped) {
  struct Case {
    const char* name;
    int width;
    int height;
  };
  const Case cases[] = {
      {"full screen", screenWidth, screenHeight},
      {"preview", 20, 15},
      {"wider and lower than the screen", screenWidth + 16, 10},
  };
  for (const Case& c : cases) {
    MemoryWindow window(c.width, c.height);
    paint(window, WHITENESS);
    auto stage = stageWith(1, window);
    stage->RenderFrame();

    const PixelView shown = viewWindow(window);
    const PixelView frame = viewBitmap(stage->backBitmap);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const bool inFrame = x < screenWidth && y < screenHeight;
        wrong += shown.at(x, y) != (inFrame ? frame.at(x, y) : white);
      }
    EXPECT_EQ(wrong, 0) << c.name;
    EXPECT_NE(frame.at(screenWidth - 1, screenHeight - 1), frame.at(0, 0)) << "a picture, not a fill";
  }
}

TEST_F(Stage, OwnsTwoSurfacesAndItsPicturesAndGivesEveryObjectBack) {
  // The test program has stand-ins for the bonfire's three frames, the chick's four poses and
  // the wall; each loaded picture holds two contexts, two bitmaps and a palette.
  constexpr int pictures = 8;
  for (int backType : {1, 4}) {
    {
      MemoryWindow window(20, 15);
      auto stage = stageWith(backType, window);
      GdiObjectCounts expected = startCounts;
      expected.dcs += 2 + 2 * pictures;
      expected.bitmaps += 2 + 2 * pictures;
      expected.palettes += pictures;
      EXPECT_EQ(countGdiObjects(), expected) << "BackType " << backType;
      for (int frame = 0; frame < 3; ++frame) stage->RenderFrame();
      EXPECT_EQ(countGdiObjects(), expected) << "BackType " << backType << ", after frames";
    }
    EXPECT_EQ(countGdiObjects(), startCounts) << "BackType " << backType;
  }
}

}  // namespace

// A long run: every layer drawing, frame after frame, takes no memory and keeps no object.
TEST_F(Stage, FramesAllocateNothingAndKeepNoObject) {
  MemoryWindow window(screenWidth, screenHeight);
  CSaverSettings settings;  // the defaults: random background, circles, stars and lines
  settings.CircleNum = 20;
  auto stage = std::make_unique<CSaverStage>(screenWidth, screenHeight, window);
  stage->ApplySettings(settings);
  for (int frame = 0; frame < 10; ++frame) stage->RenderFrame();
  const GdiObjectCounts afterTen = countGdiObjects();
  int allocations;
  {
    HeapCount heap;
    for (int frame = 10; frame < 1010; ++frame) stage->RenderFrame();
    allocations = heap.allocations();
  }
  EXPECT_EQ(allocations, 0) << "over 1,000 frames";
  for (int frame = 1010; frame < 10000; ++frame) stage->RenderFrame();
  EXPECT_EQ(countGdiObjects(), afterTen) << "after 10,000 frames";
  stage.reset();
  EXPECT_EQ(countGdiObjects(), startCounts);
}

// The window is given only the cells of each frame that differ from what it shows, so after
// every frame of every background it must hold exactly the back buffer's pixels.
TEST_F(Stage, TheWindowHoldsEveryFrameWhole) {
  constexpr int width = 200;  // cells of 16 pixels, the last one cut short
  constexpr int height = 120;
  setScreenSize(width, height);
  for (int backType : {1, 2, 3, 4}) {
    MemoryWindow window(width, height);
    CSaverSettings settings;
    settings.BackType = backType;
    settings.CircleNum = 20;
    settings.FireSpeed = 1;
    auto stage = std::make_unique<CSaverStage>(width, height, window);
    stage->ApplySettings(settings);
    for (int frame = 0; frame < 300; ++frame) {
      stage->RenderFrame();
      const PixelView shown = viewWindow(window);
      const PixelView back = viewBitmap(stage->backBitmap);
      int differing = 0;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) differing += shown.at(x, y) != back.at(x, y);
      ASSERT_EQ(differing, 0) << "BackType " << backType << ", frame " << frame;
    }
  }
}
