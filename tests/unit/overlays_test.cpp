// The line curtain and the pulsing circles, alone and in the stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "overlays/CLineCurtain.h"
#include "overlays/CPulseCircle.h"
#include "overlays/CWalker.h"
#include "saver/CSaverStage.h"
#include "settings/CSaverSettings.h"
#include "tests/unit/canvas.h"
#include "tests/unit/random_draws.h"
#include "tests/unit/saver_fixture.h"

namespace {

constexpr COLORREF background = RGB(0, 0, 0);

// Red stays at 150, so even a line of level 0 differs from the black background.
COLORREF lineColour(int level) { return RGB(150, level, level); }

}  // namespace

TEST(LineCurtain, LevelsFallFromTheBrightestLineByAnEvenStep) {
  struct Case {
    int lineCount;
    std::vector<std::pair<int, int>> levels;  // line index, level
  };
  const Case cases[] = {
      {1, {{0, 255}}},
      {2, {{0, 255}, {1, 128}}},
      {3, {{0, 255}, {1, 170}, {2, 85}}},
      {5, {{0, 255}, {1, 204}, {2, 153}, {3, 102}, {4, 51}}},
      {10, {{0, 255}, {1, 230}, {2, 205}, {5, 130}, {9, 30}}},
      {100, {{0, 255}, {1, 253}, {99, 57}}},
      {255, {{0, 255}, {1, 254}, {254, 1}}},
      {300, {{0, 255}, {254, 1}, {255, 0}, {299, 0}}},
  };
  for (const Case& c : cases) {
    // One row per line, line 0 at the bottom.
    Canvas canvas(4, c.lineCount, background);
    CLineCurtain curtain(4, c.lineCount);
    curtain.lineCount = c.lineCount;
    curtain.lineSpacing = 1;
    curtain.position = c.lineCount - 1;
    curtain.Draw(canvas.dc);
    for (const auto& [line, level] : c.levels) {
      const int y = c.lineCount - 1 - line;
      EXPECT_EQ(canvas.at(0, y), lineColour(level)) << c.lineCount << " lines, line " << line;
      EXPECT_EQ(canvas.at(3, y), lineColour(level)) << "the line spans the width";
    }
  }
}

TEST(LineCurtain, APassWithTheDefaultsLasts87FramesWithOneEmptyFrame) {
  const int height = 768;
  Canvas canvas(2, height, background);
  CLineCurtain curtain(2, height);
  int frames = 0;
  int emptyFrames = 0;
  int largest = 0;
  // The position starts at 0, which is also the end condition, so it can be tested only after a
  // Draw. The bound of 1000 ends the loop if the curtain never returns.
  do {
    canvas.fill(background);
    largest = std::max(largest, curtain.position);
    // Kept before the call because Draw moves the curtain on after drawing it.
    const int positionDrawn = curtain.position;
    curtain.Draw(canvas.dc);
    ++frames;
    bool anyLine = false;
    for (int y = 0; y < height; ++y) anyLine = anyLine || canvas.at(0, y) != background;
    if (!anyLine) {
      ++emptyFrames;
      EXPECT_EQ(positionDrawn, 860);
    }
  } while (curtain.position != 0 && frames < 1000);
  // The positions run from 0 to 860 in steps of 10, which makes 86 steps and 87 frames. Only at
  // 860 has the last line left the 768 rows.
  EXPECT_EQ(frames, 87);
  EXPECT_EQ(largest, 860);
  EXPECT_EQ(emptyFrames, 1);
}

TEST(LineCurtain, HandEditedCountsAndSpacingsBehaveAsDescribed) {
  struct Case {
    const char* name;
    int lineCount;
    int lineSpacing;
    int positionBefore;
    int positionAfter;
    COLORREF row0;  // the colour left on the top row
  };
  // The position advances by the spacing, so a spacing of 0 leaves it alone and -10 takes it from
  // 0 to -10. With ten lines on one row the last one drawn stays visible, at level 255 - 9 * 25 =
  // 30.
  const Case cases[] = {
      {"no lines: nothing drawn, the band stays", 0, 10, 30, 30, background},
      {"negative count", -5, 10, 30, 30, background},
      {"spacing 0: every line on row 0, the darkest last", 10, 0, 0, 0, lineColour(30)},
      {"negative spacing moves the band up without a reset", 1, -10, 0, -10, lineColour(255)},
  };
  for (const Case& c : cases) {
    Canvas canvas(8, 20, background);
    CLineCurtain curtain(8, 20);
    curtain.lineCount = c.lineCount;
    curtain.lineSpacing = c.lineSpacing;
    curtain.position = c.positionBefore;
    curtain.Draw(canvas.dc);
    EXPECT_EQ(curtain.position, c.positionAfter) << c.name;
    EXPECT_EQ(canvas.at(0, 0), c.row0) << c.name;
  }
}

namespace {

constexpr int centreX = 32;
constexpr int centreY = 24;
constexpr COLORREF firstOutline = RGB(200, 0, 0), firstFill = RGB(100, 0, 0);
constexpr COLORREF secondOutline = RGB(0, 200, 0), secondFill = RGB(0, 100, 0);

// How far left of the centre row's middle the disc drawn in `outline` and `fill` reaches, as a
// radius: a 3-pixel pen reaches one pixel past the box. -1 when that disc does not show.
int shownRadius(const Canvas& canvas, COLORREF outline, COLORREF fill) {
  // Scanning from the left meets the outermost visible pixel first. A disc of radius 2 begins at x
  // = 32 - 2 - 1 = 29, which gives back 32 - 29 - 1 = 2. The two discs need different colours for
  // this to tell them apart.
  for (int x = 0; x < centreX; ++x) {
    const COLORREF c = canvas.at(x, centreY);
    if (c == outline || c == fill) return centreX - x - 1;
  }
  return -1;
}

}  // namespace

TEST(PulseCircle, OneCycleGrowsTheFirstDiscThenTheSecondAndShrinksIt) {
  // steps N = 5 and radiusStep f = 2: counters 1 to 15 of the cycle.
  const int firstRadii[] = {2, 4, 6, 8, 10, 10, 10, 10, 10, -1, -1, -1, -1, -1, -1};
  // The second disc grows inside the first, whose rim stays visible until counter 10, where both
  // have radius 10 and the second hides it. Then the second shrinks by 2 a frame and is gone at
  // counter 15.
  const int secondRadii[] = {-1, -1, -1, -1, -1, 2, 4, 6, 8, 10, 8, 6, 4, 2, -1};
  Canvas canvas(64, 48, background);
  CPulseCircle circle(64, 48);
  circle.Draw(canvas.dc);  // counter 0 draws the cycle's values; set them to known ones
  circle.steps = 5;
  circle.radiusStep = 2;
  circle.centerX = centreX;
  circle.centerY = centreY;
  circle.firstOutline = firstOutline;
  circle.firstFill = firstFill;
  circle.secondOutline = secondOutline;
  circle.secondFill = secondFill;
  // Counter 0 overwrites the fields with random values, so the known ones hold only if the cycle
  // is already past it.
  ASSERT_EQ(circle.counter, 1);
  for (int counter = 1; counter <= 15; ++counter) {
    canvas.fill(background);
    circle.Draw(canvas.dc);
    EXPECT_EQ(shownRadius(canvas, firstOutline, firstFill), firstRadii[counter - 1])
        << "first disc at counter " << counter;
    EXPECT_EQ(shownRadius(canvas, secondOutline, secondFill), secondRadii[counter - 1])
        << "second disc at counter " << counter;
  }
  EXPECT_EQ(circle.counter, 0) << "after 3N the cycle starts again";
}

TEST(PulseCircle, ElevenDrawsStartEachCycleAndNoneComeBetween) {
  Canvas canvas(64, 48, background);
  CPulseCircle circle(64, 48);
  std::vector<int> draws;
  int cycleLength = 0;
  for (int frame = 0; frame < 60; ++frame) {
    // Read before Draw, which advances the counter.
    const bool starts = circle.counter == 0;
    const int made = drawsMadeBy([&] { circle.Draw(canvas.dc); });
    // The first Draw chooses steps, so the length is known only after it. Steps of 5 to 9 give
    // cycles of 16 to 28 frames, so 60 frames see at least three starts.
    if (frame == 0) cycleLength = 3 * circle.steps + 1;
    EXPECT_EQ(made, starts ? 11 : 0) << "frame " << frame;
  }
  EXPECT_GE(cycleLength, 16);
  EXPECT_LE(cycleLength, 28);
}

TEST(PulseCircle, ParityPairsALightOutlineWithADarkFillOrTheReverse) {
  struct Case {
    const char* name;
    unsigned seed;  // its first draw decides the parity
    bool lightOutline;
  };
  // Seed 1 first draws 41 (odd), seed 3 first draws 48 (even).
  const Case cases[] = {{"parity 1", 1, true}, {"parity 0", 3, false}};
  // All three channels must lie on the same side of 128; a mixed colour is neither light nor dark.
  auto light = [](COLORREF c) { return GetRValue(c) >= 128 && GetGValue(c) >= 128 && GetBValue(c) >= 128; };
  auto dark = [](COLORREF c) { return GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128; };
  for (const Case& c : cases) {
    Canvas canvas(64, 48, background);
    CPulseCircle circle(64, 48);
    seedRandom(c.seed);
    circle.Draw(canvas.dc);
    for (auto [outline, fill] : {std::pair{circle.firstOutline, circle.firstFill},
                                 std::pair{circle.secondOutline, circle.secondFill}}) {
      EXPECT_EQ(light(outline), c.lightOutline) << c.name;
      EXPECT_EQ(dark(fill), c.lightOutline) << c.name;
      const COLORREF darkOne = c.lightOutline ? fill : outline;
      // Each channel of the dark colour is below 128, so adding 128 to it cannot carry into the
      // next channel, and the packed values can be added as whole numbers.
      EXPECT_EQ(darkOne + RGB(128, 128, 128), c.lightOutline ? outline : fill) << c.name << ": twins";
    }
    EXPECT_GE(circle.steps, 5);
    EXPECT_LE(circle.steps, 9);
    EXPECT_GE(circle.radiusStep, 1);
    EXPECT_LE(circle.radiusStep, 3);
  }
}

namespace {

using OverlaysInStage = SaverTest;

// The stage draws into the given window, so callers declare the window first and the stage is
// destroyed before it.
std::unique_ptr<CSaverStage> stageWith(HWND window, int lineNum, int circleNum) {
  auto stage = std::make_unique<CSaverStage>(screenWidth, screenHeight, window);
  CSaverSettings settings;
  settings.BackType = 1;  // a chosen background makes no draw of its own
  settings.LineNum = lineNum;
  settings.CircleNum = circleNum;
  stage->ApplySettings(settings);
  return stage;
}

}  // namespace

TEST_F(OverlaysInStage, CircleCountsBuildThatManyCirclesWithinTheBound) {
  struct Case {
    const char* name;
    int circleNum;
    std::size_t circles;
    // Eleven draws for each circle, so 33 for three. A value of -1 skips the check for the large
    // counts.
    int circleDraws;  // in the first frame, before the chick's two
  };
  const Case cases[] = {
      {"none", 0, 0, 0},
      {"negative", -3, 0, 0},
      {"three", 3, 3, 33},
      {"the dialog's most", 200, 200, -1},
      {"far beyond the dialog", INT_MAX, CSaverStage::maxCount, -1},
  };
  for (const Case& c : cases) {
    MemoryWindow window(screenWidth, screenHeight);
    auto stage = stageWith(window, 10, c.circleNum);
    EXPECT_EQ(stage->circles.size(), c.circles) << c.name;
    if (c.circleDraws >= 0) {
      // The chick adds its two draws to those of the circles; the curtain and the chosen
      // background add none.
      EXPECT_EQ(drawsMadeBy([&] { stage->RenderFrame(); }, 40), c.circleDraws + 2) << c.name;
    }
  }
}

TEST_F(OverlaysInStage, LineCountsPassAsTheyAreUpToTheBound) {
  // Unlike a circle count, a negative line count is passed on unchanged, and the curtain then
  // draws nothing. Only the upper bound is enforced.
  const int cases[][2] = {{0, 0}, {-7, -7}, {255, 255}, {300, 300}, {INT_MAX, CSaverStage::maxCount}};
  for (const auto& [lineNum, lineCount] : cases) {
    MemoryWindow window(screenWidth, screenHeight);
    EXPECT_EQ(stageWith(window, lineNum, 0)->curtain.lineCount, lineCount) << lineNum;
  }
}

namespace {

// The test program's stand-ins for the chick's poses: 4 x 6, one colour each.
constexpr int poseWidth = 4;
constexpr int poseHalfHeight = 3;
const COLORREF poseColours[4] = {RGB(250, 240, 10), RGB(240, 230, 20), RGB(230, 220, 30),
                                 RGB(220, 210, 40)};

// A seed whose first draw, taken modulo 4, picks `pose`.
unsigned seedPicking(int pose) {
  // Finding the seed uses up its first draw, so a caller has to seed again with the result before
  // drawing the walker.
  for (unsigned seed = 1;; ++seed) {
    seedRandom(seed);
    if (randomValue() % 4 == pose) return seed;
  }
}

using Walker = SaverTest;

}  // namespace

TEST_F(Walker, StartsLeftOfTheScreenAndStepsByThePosesIndex) {
  MemoryWindow window(screenWidth, screenHeight);
  for (int pose = 0; pose < 4; ++pose) {
    CWalker walker(screenWidth, screenHeight, window);
    EXPECT_EQ(walker.x, -poseWidth);
    EXPECT_EQ(walker.y, screenHeight / 2);
    // Moves the pose fully onto the canvas, so that its top-left pixel can be read at x = 10.
    walker.x = 10;
    Canvas canvas(screenWidth, screenHeight, RGB(0, 0, 0));
    seedRandom(seedPicking(pose));
    walker.Draw(canvas.dc);
    // The pose's index is also its step: pose 0 stands still and pose 3 moves three pixels.
    EXPECT_EQ(walker.x, 10 + pose) << "pose " << pose;
    EXPECT_EQ(canvas.at(10, screenHeight / 2), poseColours[pose]) << "drawn before it moves";
    EXPECT_LE(std::abs(walker.y - screenHeight / 2), 2);
  }
}

TEST_F(Walker, MakesTwoDrawsAFrameAndStaysWithinHalfItsHeightOfTheScreen) {
  // Only 12 rows, so that the random walk reaches both limits, -3 and 12 - 3 = 9, within the
  // frames below.
  MemoryWindow window(screenWidth, 12);
  CWalker walker(screenWidth, 12, window);
  Canvas canvas(screenWidth, 12);
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(drawsMadeBy([&] { walker.Draw(canvas.dc); }), 2) << "frame " << frame;
  }
  // A fixed seed makes the walk the same in every run, so the two extremes checked at the end do
  // not depend on chance.
  seedRandom(5);
  int lowest = 0, highest = 0;
  for (int frame = 0; frame < 2000; ++frame) {
    walker.Draw(canvas.dc);
    ASSERT_GE(walker.y, -poseHalfHeight);
    ASSERT_LE(walker.y, 12 - poseHalfHeight);
    lowest = std::min(lowest, walker.y);
    highest = std::max(highest, walker.y);
  }
  EXPECT_EQ(lowest, -poseHalfHeight) << "the random walk reaches the top clamp";
  EXPECT_EQ(highest, 12 - poseHalfHeight) << "and the bottom one";
}

TEST_F(Walker, ReturnsToTheLeftOnlyOncePastTheRightEdgeKeepingItsHeight) {
  MemoryWindow window(screenWidth, screenHeight);
  CWalker walker(screenWidth, screenHeight, window);
  Canvas canvas(screenWidth, screenHeight);
  walker.x = screenWidth;
  // Pose 0 adds nothing, so x stays exactly at the width. Pose 1 below takes it one past, and only
  // that sends the walker back.
  seedRandom(seedPicking(0));
  walker.Draw(canvas.dc);
  EXPECT_EQ(walker.x, screenWidth) << "at the edge, not yet past it";
  walker.y = 7;
  seedRandom(seedPicking(1));
  walker.Draw(canvas.dc);
  EXPECT_EQ(walker.x, -poseWidth);
  // The height moves by at most 2 from 7 and is not reset to the middle of the screen.
  EXPECT_GE(walker.y, 5);
  EXPECT_LE(walker.y, 9);
}

TEST_F(Walker, PosesThatFailedToLoadHaveNoSize) {
  MemoryWindow window(screenWidth, screenHeight);
  // An empty resource image makes the poses fail to load. They load in the constructor, so the
  // program's own image is put back straight after it.
  const ResourceImage program = registerResourceImage({});
  CWalker walker(screenWidth, screenHeight, window);
  registerResourceImage(program);
  // The start is minus the pose's width, which is 0 here. For the same reason the limits on y
  // below become 0 and the full screen height.
  EXPECT_EQ(walker.x, 0);
  Canvas canvas(screenWidth, screenHeight);
  for (int frame = 0; frame < 500; ++frame) {
    walker.Draw(canvas.dc);
    ASSERT_GE(walker.y, 0);
    ASSERT_LE(walker.y, screenHeight);
    if (walker.x > screenWidth) FAIL() << "x passed the edge without returning";
  }
}

TEST_F(OverlaysInStage, LaterLayersCoverEarlierOnes) {
  // The curtain over the chick over a circle over the shore.
  MemoryWindow window(screenWidth, screenHeight);
  CSaverSettings settings;
  settings.BackType = 1;
  settings.CircleNum = 1;
  settings.LineNum = 1;
  auto stage = std::make_unique<CSaverStage>(screenWidth, screenHeight, window);
  stage->ApplySettings(settings);
  // This frame has to come before the fields are set, since a circle at counter 0 would replace
  // them with random ones.
  stage->RenderFrame();  // the circle's first cycle starts here
  CPulseCircle& circle = stage->circles[0];
  circle.centerX = 20;
  circle.centerY = 20;
  circle.steps = 5;
  circle.radiusStep = 3;
  circle.counter = 5;  // the first disc at full size, 15 pixels
  circle.firstOutline = circle.firstFill = RGB(9, 99, 9);
  // The 4 x 6 pose covers x 18 to 21 and y 18 to 23, inside the circle, which reaches from 5 to
  // 35. The curtain's single line crosses both on row 20.
  stage->walker.x = 18;
  stage->walker.y = 18;
  stage->curtain.position = 20;
  stage->RenderFrame();

  const PixelView frame = viewWindow(window);
  auto at = [&](int x, int y) {
    const std::uint32_t p = frame.at(x, y);  // 0x00RRGGBB
    return RGB(p >> 16, (p >> 8) & 0xFF, p & 0xFF);
  };
  // The pose is picked at random, so any of the four colours will do. The walker moves only after
  // drawing, so it still shows at (18, 18) in this frame.
  const COLORREF pose = at(19, 19);
  EXPECT_NE(std::find(std::begin(poseColours), std::end(poseColours), pose), std::end(poseColours));
  EXPECT_EQ(at(19, 20), RGB(150, 255, 255)) << "the curtain's line over the chick";
  EXPECT_EQ(at(26, 20), RGB(150, 255, 255)) << "and over the circle";
  // The point lies right of the chick and above the line, so only the circle can have coloured it.
  EXPECT_EQ(at(26, 17), RGB(9, 99, 9)) << "the circle over the shore";
  EXPECT_EQ(at(20, 19), pose) << "the chick over the circle";
}
