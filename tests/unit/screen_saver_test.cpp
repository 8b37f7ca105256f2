#include "saver/ScreenSaver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "tests/unit/saver_fixture.h"

namespace {

struct Message {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Message&) const = default;
};

std::vector<Message> defaultHandled;
constexpr LRESULT defaultResult = 0x5A5A;

}  // namespace

// The host's part in these tests: it notes every message the saver passes on.
LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  defaultHandled.push_back({window, message, wParam, lParam});
  return defaultResult;
}

namespace {

constexpr std::uint32_t white = 0xFFFFFF;

class ScreenSaver : public SaverTest {
 protected:
  void SetUp() override {
    SaverTest::SetUp();
    defaultHandled.clear();
  }
};

// The render thread's first frame covers the white window. The wait is a deadline for a broken
// thread, not a measure of speed.
bool framesReach(HWND window) {
  const PixelView view = viewWindow(window);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (pixelsOtherThan(window, white) == view.width * view.height) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST_F(ScreenSaver, CreateStartsFramesOfTheScreenSizeAndDestroyStopsThemCleanly) {
  writeFile("[KivScrnSvr]\nBackType=2\n");
  // A preview-sized window: the stage still takes the screen's size.
  MemoryWindow window(30, 20);
  paint(window, WHITENESS);

  EXPECT_EQ(ScreenSaverProc(window, WM_CREATE, 0, 0), 1);
  ASSERT_NE(stage, nullptr);
  ASSERT_NE(renderThread, nullptr);
  EXPECT_EQ(stage->width, screenWidth);
  EXPECT_EQ(stage->height, screenHeight);
  EXPECT_EQ(stage->window, window.handle);
  EXPECT_EQ(stage->backType, 2) << "the settings come from the INI file";
  EXPECT_TRUE(framesReach(window));

  EXPECT_EQ(ScreenSaverProc(window, WM_DESTROY, 0, 0), 1);
  EXPECT_EQ(stage, nullptr);
  EXPECT_EQ(renderThread, nullptr);
  EXPECT_EQ(countGdiObjects(), startCounts);
  EXPECT_TRUE(defaultHandled.empty());
}

TEST_F(ScreenSaver, DestroyCopesWithAMissingThreadAndAMissingStage) {
  struct Case {
    const char* name;
    bool withStage;
  };
  const Case cases[] = {{"a stage and no thread", true}, {"neither", false}};
  for (const Case& c : cases) {
    MemoryWindow window(screenWidth, screenHeight);
    if (c.withStage) stage = std::make_unique<CSaverStage>(screenWidth, screenHeight, window);
    EXPECT_EQ(ScreenSaverProc(window, WM_DESTROY, 0, 0), 1) << c.name;
    EXPECT_EQ(stage, nullptr) << c.name;
    EXPECT_EQ(countGdiObjects(), startCounts) << c.name;
  }
  EXPECT_TRUE(defaultHandled.empty());
}

TEST_F(ScreenSaver, EraseBackgroundIsAnsweredWithoutDrawing) {
  MemoryWindow window(screenWidth, screenHeight);
  paint(window, WHITENESS);
  EXPECT_EQ(ScreenSaverProc(window, WM_ERASEBKGND, 0, 0), 1);
  EXPECT_EQ(pixelsOtherThan(window, 0xFFFFFF), 0);
  EXPECT_TRUE(defaultHandled.empty());
}

TEST_F(ScreenSaver, EveryOtherMessageGoesToTheHostWithItsArguments) {
  MemoryWindow window(screenWidth, screenHeight);
  struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  const Case cases[] = {
      {"WM_PAINT", 0x000F, 0, 0},
      {"WM_KEYDOWN", 0x0100, 0x41, 0x1E0001},
      {"WM_MOUSEMOVE", 0x0200, 0, (30 << 16) | 40},
      {"WM_ACTIVATEAPP", 0x001C, FALSE, 0},
  };
  for (const Case& c : cases) {
    defaultHandled.clear();
    EXPECT_EQ(ScreenSaverProc(window, c.message, c.wParam, c.lParam), defaultResult) << c.name;
    const std::vector<Message> expected = {{window, c.message, c.wParam, c.lParam}};
    EXPECT_EQ(defaultHandled, expected) << c.name;
  }
  EXPECT_EQ(stage, nullptr);
}

TEST_F(ScreenSaver, RegisterDialogClassesAlwaysLetsTheDialogOpen) {
  EXPECT_EQ(RegisterDialogClasses(nullptr), TRUE);
}

TEST_F(ScreenSaver, ScreenMetricsFollowTheSoftScreenSize) {
  struct Case {
    int width;
    int height;
  };
  for (const Case& c : {Case{640, 480}, Case{1920, 1080}, Case{1, 7}}) {
    setScreenSize(c.width, c.height);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), c.width);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), c.height);
  }
  EXPECT_EQ(GetSystemMetrics(2), 0) << "an index the software GDI does not know";
}

}  // namespace

namespace {

using SaverCycle = SaverTest;

}  // namespace

// The whole life of a saver window, over and over: build the stage, start the render thread,
// clear the flag, wait, destroy. Run under the thread sanitizer too.
TEST_F(SaverCycle, StartsAndStopsAHundredTimesCleanly) {
  writeFile("[KivScrnSvr]\nCircleNum=20\nStarNum=50\n");
  MemoryWindow window(screenWidth, screenHeight);
  for (int cycle = 0; cycle < 100; ++cycle) {
    ASSERT_EQ(ScreenSaverProc(window, WM_CREATE, 0, 0), 1) << "cycle " << cycle;
    ASSERT_NE(renderThread, nullptr) << "cycle " << cycle;
    if (cycle % 10 == 0) Sleep(60);  // now and then let frames run before the stop
    ASSERT_EQ(ScreenSaverProc(window, WM_DESTROY, 0, 0), 1) << "cycle " << cycle;
    ASSERT_EQ(stage, nullptr);
    ASSERT_EQ(renderThread, nullptr);
  }
  EXPECT_EQ(countGdiObjects(), startCounts);
}
