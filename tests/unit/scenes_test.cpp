// The three backgrounds: their pictures, levels and random draws, alone and in the stage.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "draw/DrawingStep.h"
#include "saver/CSaverStage.h"
#include "scenes/CEarthScene.h"
#include "scenes/CShoreScene.h"
#include "scenes/CSpaceScene.h"
#include "scenes/Twinkle.h"
#include "settings/CSaverSettings.h"
#include "tests/unit/canvas.h"
#include "tests/unit/random_draws.h"
#include "tests/unit/saver_fixture.h"

namespace {

using Scenes = SaverTest;

constexpr COLORREF land = RGB(60, 70, 50);
constexpr COLORREF sky = RGB(0, 30, 80);
constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF brightFlame = RGB(255, 0, 0), mediumFlame = RGB(187, 0, 0), darkFlame = RGB(136, 0, 0);
constexpr COLORREF wallColour = RGB(120, 80, 40);  // the test program's stand-in for IDB_WALL

COLORREF blue(int level) { return RGB(0, 0, level); }

}  // namespace

TEST_F(Scenes, ShoreEllipsesHaveTheBoxesOfTheirScreen) {
  struct Case {
    int width, height;
    // Each ellipse is centred on the left edge and steps in by a third of the screen, rounded
    // down: at width 800 the third is 266, so the right edges are 800, 534 and 268. The bottom
    // starts at seven eighths of the height, 525 of 600, and steps up by 200 to 325 and 125.
    RECT boxes[3];
  };
  const Case cases[] = {
      {1024, 768, {{-1024, -768, 1024, 672}, {-683, -512, 683, 416}, {-342, -256, 342, 160}}},
      {800, 600, {{-800, -600, 800, 525}, {-534, -400, 534, 325}, {-268, -200, 268, 125}}},
  };
  for (const Case& c : cases) {
    MemoryWindow window(c.width, c.height);
    CShoreScene shore(c.width, c.height, window);
    shore.bonfire.framePeriod = 1;
    Canvas scene(c.width, c.height), expected(c.width, c.height);
    shore.Draw(scene.dc);
    // The first frame's ellipses are black on the land, under the bright bonfire.
    expected.fill(land);
    for (const RECT& box : c.boxes) {
      PenAndBrush step(expected.dc, 3, black, black);
      Ellipse(expected.dc, box.left, box.top, box.right, box.bottom);
    }
    {
      PenAndBrush step(expected.dc, 1, brightFlame, brightFlame);
      Rectangle(expected.dc, c.width - 3, c.height - 2, c.width, c.height);
    }
    int differing = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) differing += scene.at(x, y) != expected.at(x, y);
    EXPECT_EQ(differing, 0) << c.width << " x " << c.height;
  }
}

TEST_F(Scenes, ShoreWavesTravelOutwardTenFramesApart) {
  struct Case {
    int frame;
    int inner, middle, outer;
  };
  // The inner level gains 5 a frame, reaches 255 at frame 51 and is back at 0 at frame 102. The
  // middle wave runs 10 frames behind and the outer 20: at frame 51 they stand where the inner one
  // was at frames 41 and 31, 41 x 5 = 205 and 31 x 5 = 155. At frame 103 the inner one is black
  // for a second frame.
  const Case cases[] = {
      {0, 0, 0, 0}, {1, 5, 0, 0}, {51, 255, 205, 155}, {102, 0, 50, 100}, {103, 0, 45, 95},
  };
  const int width = 1024, height = 768;
  MemoryWindow window(width, height);
  CShoreScene shore(width, height, window);
  Canvas canvas(width, height);
  int frame = 0;
  for (const Case& c : cases) {
    // Draws the frames between two cases unchecked: after the case of frame 1 the count is 2, so
    // frames 2 to 50 pass here and the next draw is frame 51. One scene runs through all cases,
    // which must therefore stand in rising order.
    for (; frame < c.frame; ++frame) shore.Draw(canvas.dc);
    shore.Draw(canvas.dc);
    ++frame;
    // Points inside the inner ellipse, between inner and middle, and between middle and outer.
    EXPECT_EQ(canvas.at(10, 10), blue(c.inner)) << "frame " << c.frame;
    EXPECT_EQ(canvas.at(400, 10), blue(c.middle)) << "frame " << c.frame;
    EXPECT_EQ(canvas.at(800, 10), blue(c.outer)) << "frame " << c.frame;
    EXPECT_EQ(canvas.at(1000, 700), land) << "frame " << c.frame;
  }
}

TEST_F(Scenes, TheBonfireCyclesBrightMediumDarkMediumHoldingEachForItsPeriod) {
  struct Case {
    int period;
    std::vector<COLORREF> frames;  // the first picture of each period, over two cycles
  };
  // The picture is chosen by frame / period: with period 10, frame 25 gives index 2, the dark
  // flame. Two cycles also show the step from the last picture back to the first.
  const std::vector<COLORREF> cycle = {brightFlame, mediumFlame, darkFlame, mediumFlame,
                                       brightFlame, mediumFlame, darkFlame, mediumFlame};
  for (int period : {1, 10, 20}) {
    MemoryWindow window(64, 48);
    CBonfire bonfire(64, 48, window);
    bonfire.framePeriod = period;
    Canvas canvas(64, 48, land);
    for (int frame = 0; frame < 8 * period; ++frame) {
      bonfire.Draw(canvas.dc);
      ASSERT_EQ(canvas.at(63, 47), cycle[frame / period]) << "period " << period << ", frame " << frame;
      EXPECT_EQ(canvas.at(60, 47), land) << "flush with the corner";
    }
  }
}

TEST(Twinkle, LevelsRiseToExactly255AndFall) {
  struct Case {
    int speed;
    std::vector<int> levels;  // from counter 0, as far as listed
    int lastRising;           // at counter speed - 1, just below the peak
    int last;                 // at counter 2 x speed
  };
  // The step is 255 / speed in whole numbers: 25, 12 and 8. Ten steps of 25 make only 250, yet the
  // level at the peak is 255, and the fall counts down from there. So the last levels are 255 - 10
  // x 25 = 5, 255 - 20 x 12 = 15 and 255 - 30 x 8 = 15.
  const Case cases[] = {
      {10, {0, 25, 50, 75, 100, 125, 150, 175, 200, 225, 255, 230, 205, 180, 155, 130, 105, 80, 55, 30, 5}, 225, 5},
      {20, {0, 12, 24}, 228, 15},
      {30, {0, 8, 16}, 232, 15},
  };
  for (const Case& c : cases) {
    for (int counter = 0; counter < static_cast<int>(c.levels.size()); ++counter)
      EXPECT_EQ(twinkleLevel(counter, c.speed), c.levels[counter]) << c.speed << ", " << counter;
    EXPECT_EQ(twinkleLevel(c.speed - 1, c.speed), c.lastRising) << c.speed;
    EXPECT_EQ(twinkleLevel(c.speed, c.speed), 255) << c.speed;
    EXPECT_EQ(twinkleLevel(2 * c.speed, c.speed), c.last) << c.speed;
    // The body must run before the test, because the counter starts at 0. A cycle visits the
    // counters 0 to 2 x speed, which makes 21 frames at speed 10.
    int counter = 0, frames = 0;
    do {
      counter = nextTwinkle(counter, c.speed);
      ++frames;
    } while (counter != 0);
    EXPECT_EQ(frames, 2 * c.speed + 1) << c.speed;
  }
}

TEST_F(Scenes, StarsArePlacedOnlyInTheFrameAtLevelZeroXBeforeY) {
  MemoryWindow window(screenWidth, screenHeight);
  CSpaceScene space(screenWidth, screenHeight, window);
  space.starCount = 3;
  space.stars.resize(3);
  Canvas canvas(screenWidth, screenHeight);
  for (int frame = 0; frame < 2 * 21 + 1; ++frame) {
    // Read before Draw, which moves the counter on. Placing three stars takes one draw for each x
    // and each y, 6 in all, and a frame at another level must leave the random sequence alone.
    const bool placing = space.twinkleCounter == 0;
    EXPECT_EQ(drawsMadeBy([&] { space.Draw(canvas.dc); }), placing ? 6 : 0) << "frame " << frame;
  }
  seedRandom(77);
  // Takes the first three numbers of the seed in the order the scene should use them: x and y of
  // star 0, then x of star 1. Seeding again and setting the counter to 0 makes the next Draw place
  // its stars from the same numbers.
  const int x0 = randomValue() % screenWidth, y0 = randomValue() % screenHeight;
  const int x1 = randomValue() % screenWidth;
  seedRandom(77);
  space.twinkleCounter = 0;
  space.Draw(canvas.dc);
  EXPECT_EQ(space.stars[0].x, x0);
  EXPECT_EQ(space.stars[0].y, y0);
  EXPECT_EQ(space.stars[1].x, x1);

  space.starCount = 0;
  space.stars.clear();
  for (int frame = 0; frame < 25; ++frame) {
    EXPECT_EQ(drawsMadeBy([&] { space.Draw(canvas.dc); }), 0) << "no stars, frame " << frame;
  }
}

TEST_F(Scenes, EarthStarsFadeInFromTheSkysOwnColour) {
  struct Case {
    int counter;  // at twinkle speed 10
    COLORREF colour;
  };
  // The star's level is added to each part of the sky and capped at 255. At counter 7 the level is
  // 7 x 25 = 175, which gives 175, 30 + 175 = 205 and 80 + 175 = 255; at counter 12 it is 205, and
  // the blue, 285, is capped.
  const Case cases[] = {{7, RGB(175, 205, 255)}, {10, RGB(255, 255, 255)}, {12, RGB(205, 235, 255)}};
  MemoryWindow window(640, 480);
  for (const Case& c : cases) {
    CEarthScene earth(640, 480, window);
    earth.starCount = 1;
    earth.stars.resize(1);
    earth.stars[0] = {100, 100};
    earth.twinkleCounter = c.counter;
    Canvas canvas(640, 480);
    earth.Draw(canvas.dc);
    EXPECT_EQ(canvas.at(100, 100), c.colour) << "counter " << c.counter;
    EXPECT_EQ(canvas.at(110, 100), sky);
  }
  // At level 0 a star is the sky: the whole band above the horizon is one colour.
  CEarthScene earth(640, 480, window);
  Canvas canvas(640, 480);
  earth.Draw(canvas.dc);
  int notSky = 0;
  // The band stops short of the horizon at row 240 and of the wall, which starts at column 377 on
  // this screen.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 370; ++x) notSky += canvas.at(x, y) != sky;
  EXPECT_EQ(notSky, 0);
}

TEST_F(Scenes, TheHorizonIsBuiltOnceFromTwoDrawsAPiece) {
  MemoryWindow window(1024, 768);
  std::unique_ptr<CEarthScene> earth;
  const int draws = drawsMadeBy([&] { earth = std::make_unique<CEarthScene>(1024, 768, window); }, 250);
  const int pieces = static_cast<int>(earth->horizon.size());
  // Pieces of 10 to 19 are added until they pass 1024. The fewest is 54, as 53 x 19 = 1007 falls
  // short; the most is 103, as 102 x 10 = 1020 falls short too.
  EXPECT_GE(pieces, 54);
  EXPECT_LE(pieces, 103);
  EXPECT_EQ(draws, 2 * pieces);
  int total = 0;
  for (const CGroundSegment& piece : earth->horizon) {
    EXPECT_GE(piece.length, 10);
    EXPECT_LE(piece.length, 19);
    EXPECT_GE(piece.penWidth, 3);
    EXPECT_LE(piece.penWidth, 7);
    total += piece.length;
  }
  EXPECT_GT(total, 1024);
  EXPECT_LE(total - earth->horizon.back().length, 1024) << "the last piece is the one that passes the edge";
  EXPECT_EQ(earth->stars.size(), 200u);
}

TEST_F(Scenes, EarthLayoutFollowsTheScreen) {
  struct Case {
    int width, height;
    int horizon;
    POINT wall;
  };
  // The horizon is at half the height. The wall is 135 by 200, with its right and bottom edges a
  // fifth of the screen in: 1024 - 204 - 135 = 685 and 768 - 153 - 200 = 415.
  const Case cases[] = {
      {1024, 768, 384, {685, 415}}, {800, 600, 300, {505, 280}}, {640, 480, 240, {377, 184}}};
  for (const Case& c : cases) {
    MemoryWindow window(c.width, c.height);
    CEarthScene earth(c.width, c.height, window);
    earth.starCount = 0;
    Canvas canvas(c.width, c.height);
    earth.Draw(canvas.dc);
    // The horizon's pens are up to 7 wide and reach 3 rows to each side, so 4 rows away there is
    // plain sky or ground. Column 1 lies in the first piece, which is at least 10 long.
    EXPECT_EQ(canvas.at(1, c.horizon - 4), sky) << c.width;
    EXPECT_EQ(canvas.at(1, c.horizon), black) << c.width;
    EXPECT_EQ(canvas.at(1, c.horizon + 4), RGB(60, 0, 0)) << c.width;
    EXPECT_EQ(canvas.at(c.wall.x, c.wall.y), wallColour) << c.width;
    EXPECT_NE(canvas.at(c.wall.x - 1, c.wall.y), wallColour) << c.width;
    EXPECT_NE(canvas.at(c.wall.x, c.wall.y - 1), wallColour) << c.width;
    EXPECT_EQ(canvas.at(c.wall.x + 134, c.wall.y + 199), wallColour) << c.width;
  }
}

namespace {

std::unique_ptr<CSaverStage> stageWith(HWND window, CSaverSettings settings) {
  auto stage = std::make_unique<CSaverStage>(screenWidth, screenHeight, window);
  stage->ApplySettings(settings);
  return stage;
}

}  // namespace

TEST_F(Scenes, SpeedSettingsGiveTheirPeriods) {
  struct Case {
    int setting;
    int twinkle;
    int fire;
  };
  // FireSpeed 1 flickers every frame, while StarSpeed 1 and GStarSpeed 1 give 10.
  const Case cases[] = {{1, 10, 1}, {2, 20, 10}, {3, 30, 20}, {9, 30, 20}, {0, 30, 20}};
  for (const Case& c : cases) {
    MemoryWindow window(screenWidth, screenHeight);
    CSaverSettings settings;
    settings.StarSpeed = settings.FireSpeed = settings.GStarSpeed = c.setting;
    auto stage = stageWith(window, settings);
    EXPECT_EQ(stage->space.twinkleSpeed, c.twinkle) << c.setting;
    EXPECT_EQ(stage->earth.twinkleSpeed, c.twinkle) << c.setting;
    EXPECT_EQ(stage->shore.bonfire.framePeriod, c.fire) << c.setting;
  }
}

TEST_F(Scenes, StarCountsSizeTheArraysWithinTheBound) {
  struct Case {
    int setting;
    std::size_t stars;
  };
  // -5 must become 0 before it is taken as a size, where it would turn into a huge number, and
  // INT_MAX stops at the stage's bound.
  const Case cases[] = {{0, 0}, {10, 10}, {200, 200}, {-5, 0}, {INT_MAX, CSaverStage::maxCount}};
  for (const Case& c : cases) {
    MemoryWindow window(screenWidth, screenHeight);
    CSaverSettings settings;
    settings.StarNum = settings.GStarNum = c.setting;
    auto stage = stageWith(window, settings);
    EXPECT_EQ(stage->space.stars.size(), c.stars) << c.setting;
    EXPECT_EQ(stage->earth.stars.size(), c.stars) << c.setting;
  }
}

TEST_F(Scenes, InRandomModeTheBackgroundsNotShownStandStill) {
  MemoryWindow window(screenWidth, screenHeight);
  CSaverSettings settings;
  settings.BackType = 4;
  auto stage = stageWith(window, settings);
  int shoreFrames = 0, spaceFrames = 0, earthFrames = 0;
  for (int frame = 0; frame < 1503; ++frame) {
    // The counters are noted before the frame and the pick is read after it, because the frame may
    // choose a new background before it draws.
    const int inner = stage->shore.innerPhase;
    const int spaceCounter = stage->space.twinkleCounter;
    const int earthCounter = stage->earth.twinkleCounter;
    stage->RenderFrame();
    const int shown = stage->randomPick;
    EXPECT_EQ(stage->shore.innerPhase != inner, shown == 1) << "frame " << frame;
    EXPECT_EQ(stage->space.twinkleCounter != spaceCounter, shown == 2) << "frame " << frame;
    EXPECT_EQ(stage->earth.twinkleCounter != earthCounter, shown == 3) << "frame " << frame;
    shoreFrames += shown == 1;
    spaceFrames += shown == 2;
    earthFrames += shown == 3;
  }
  // The sum reaches 1503 only if the pick was 1, 2 or 3 in each frame.
  EXPECT_EQ(shoreFrames + spaceFrames + earthFrames, 1503);
}
