#include "saver/ScreenSaver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/soft/user/window.h"
#include "saver/test_hooks.h"
#include "settings/CSaverSettings.h"
#include "tests/unit/saver_fixture.h"
#include "tests/unit/settings_values.h"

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
// The saver's own list, under the name it has there.
std::vector<SaverWindow>& saverWindows = liveSaverWindows();

}  // namespace

// The host's part in these tests: it notes every message the saver passes on.
LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The function stands outside the unnamed namespace so that the saver's call links to it.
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
    forgetSaverOptions();
  }
  void TearDown() override {
    forgetSaverOptions();
    SaverTest::TearDown();
  }
};

// A memory window whose frames the test reads from its own thread. The window's pixels are the
// render thread's while it runs, so they are read where that thread shows each frame, under a
// lock, and never while a frame is drawn.
class WatchedWindow : public SoftWindow {
 public:
  WatchedWindow(int width, int height, DWORD windowStyle = 0) {
    style = windowStyle;
    surface.allocate(width, height, 32);
    surface.trackChanges();
  }
  operator HWND() { return handle(); }

  void drawn(const ShownChanges&) override {
    const PixelView view = viewWindow(handle());
    {
      std::lock_guard lock(mutex);
      shownFrames++;
      covered = pixelsOtherThan(handle(), white) == view.width * view.height;
    }
    shown.notify_all();
  }

  // A frame shown after this call covers the whole window, white until then. The wait is a
  // deadline for a broken thread, not a measure of speed.
  bool framesReach() {
    std::unique_lock lock(mutex);
    const int before = shownFrames;
    return shown.wait_for(lock, std::chrono::seconds(10),
                          [&] { return shownFrames > before && covered; });
  }

 private:
  std::mutex mutex;
  std::condition_variable shown;
  int shownFrames = 0;
  bool covered = false;
};

TEST_F(ScreenSaver, CreateStartsFramesOfTheWindowsStageAndDestroyStopsThemCleanly) {
  struct Case {
    const char* name;
    DWORD style;
    int width;
    int height;
    int stageWidth;
    int stageHeight;
  };
  const Case cases[] = {
      // The small window shows the top-left corner of a picture of the screen's size.
      {"a preview", WS_CHILD, 30, 20, screenWidth, screenHeight},
      // A monitor's window, or one that xscreensaver hands over, shows a picture of its own.
      {"the primary monitor's window", 0, screenWidth, screenHeight, screenWidth, screenHeight},
      {"another monitor's window", 0, 40, 52, 40, 52},
      {"a handed-over window smaller than the screen", 0, 30, 20, 30, 20},
  };
  writeFile("[KivScrnSvr]\nBackType=2\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto watched = std::make_unique<WatchedWindow>(c.width, c.height, c.style);
    const HWND window = *watched;
    paint(window, WHITENESS);
    EXPECT_EQ(stageSizeFor(window).cx, c.stageWidth);
    EXPECT_EQ(stageSizeFor(window).cy, c.stageHeight);

    EXPECT_EQ(ScreenSaverProc(window, WM_CREATE, 0, 0), 1);
    const SaverWindow* saver = saverWindowOf(window);
    ASSERT_NE(saver, nullptr);
    ASSERT_NE(saver->stage, nullptr);
    ASSERT_NE(saver->renderThread, nullptr);
    EXPECT_EQ(saver->stage->width, c.stageWidth);
    EXPECT_EQ(saver->stage->height, c.stageHeight);
    EXPECT_EQ(saver->stage->window, window);
    EXPECT_EQ(saver->stage->backType, 2) << "the settings come from the INI file";
    EXPECT_TRUE(watched->framesReach());

    EXPECT_EQ(ScreenSaverProc(window, WM_DESTROY, 0, 0), 1);
    EXPECT_EQ(saverWindowOf(window), nullptr);
    EXPECT_TRUE(saverWindows.empty());
    watched.reset();
    EXPECT_EQ(countGdiObjects(), startCounts);
  }
  EXPECT_TRUE(defaultHandled.empty());
}

// A host without threads, the browser, draws each frame itself; with a fixed seed its window
// shows frame by frame what zof-render's stage draws from the same seed, and a stage built
// after the first frames starts from that seed again.
TEST_F(ScreenSaver, FramesThatTheHostDrawsAreTheFramesOfAStageWithTheSameSeed) {
  writeFile("[KivScrnSvr]\nBackType=4\nCircleNum=30\n");
  ScreenSaverDrawOnHostThread();
  ScreenSaverSeedRandom(11);
  constexpr int frames = 30;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    seedRandom(99);  // what the host's thread drew from before does not matter
    const HWND window = createMemoryWindow(screenWidth, screenHeight);
    ASSERT_EQ(ScreenSaverProc(window, WM_CREATE, 0, 0), 1);
    ASSERT_NE(saverWindowOf(window), nullptr);
    EXPECT_EQ(saverWindowOf(window)->renderThread, nullptr);
    std::vector<std::vector<std::uint32_t>> shown;
    for (int frame = 0; frame < frames; ++frame) {
      EXPECT_EQ(ScreenSaverDrawFrame(window), 50u) << "the saver's pause after a frame";
      const PixelView view = viewWindow(window);
      shown.emplace_back(view.pixels, view.pixels + screenWidth * screenHeight);
    }
    EXPECT_EQ(ScreenSaverProc(window, WM_DESTROY, 0, 0), 1);
    EXPECT_EQ(ScreenSaverDrawFrame(window), 0u) << "a destroyed window has no frames";
    destroyMemoryWindow(window);

    // As zof-render draws them.
    CSaverSettings settings;
    settings.Load();
    seedRandom(11);
    CSaverStage expected(screenWidth, screenHeight, nullptr);
    expected.ApplySettings(settings);
    seedRandom(11);
    for (int frame = 0; frame < frames; ++frame) {
      expected.RenderFrame();
      const PixelView drawn = viewBitmap(expected.backBitmap);
      ASSERT_EQ(shown[frame], std::vector<std::uint32_t>(drawn.pixels,
                                                         drawn.pixels + screenWidth * screenHeight))
          << "frame " << frame;
    }
  }
  EXPECT_EQ(countGdiObjects(), startCounts);
}

// Without the memory for the stage's pictures, or without a thread to draw them, the saver
// refuses the window as Windows lets a window procedure refuse its creation: it keeps nothing of
// it, and a later window starts as any other once the shortage is over.
TEST_F(ScreenSaver, CreateRefusesTheWindowWhenThePicturesOrTheThreadCannotBeHad) {
  struct Case {
    const char* name;
    GdiFaults gdi;
    bool threadsFail;
  };
  const Case cases[] = {
      {"no bitmap for the pictures", {.createBitmap = true}, false},
      {"no render thread", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryWindow refused(40, 30);
    setGdiFaults(c.gdi);
    setThreadsFail(c.threadsFail);
    EXPECT_EQ(ScreenSaverProc(refused, WM_CREATE, 0, 0), -1);
    setGdiFaults({});
    setThreadsFail(false);
    EXPECT_EQ(saverWindowOf(refused), nullptr);
    EXPECT_TRUE(saverWindows.empty());
    EXPECT_EQ(countGdiObjects(), startCounts) << "the refused stage freed what it had made";
    EXPECT_EQ(ScreenSaverProc(refused, WM_DESTROY, 0, 0), 1) << "harmless to a refused window";

    WatchedWindow later(40, 30);
    paint(later, WHITENESS);
    ASSERT_EQ(ScreenSaverProc(later, WM_CREATE, 0, 0), 1);
    EXPECT_TRUE(later.framesReach());
    EXPECT_EQ(ScreenSaverProc(later, WM_DESTROY, 0, 0), 1);
  }
}

// One window a monitor: each runs a stage of its own size on a thread of its own, and the end of
// one leaves the others drawing.
TEST_F(ScreenSaver, SeveralWindowsRunStagesOfTheirOwnAndEndOneByOne) {
  struct Monitor {
    int width;
    int height;
  };
  const Monitor monitors[] = {{screenWidth, screenHeight}, {40, 52}, {24, 16}};
  std::vector<std::unique_ptr<WatchedWindow>> windows;
  for (const Monitor& m : monitors) {
    windows.push_back(std::make_unique<WatchedWindow>(m.width, m.height));
    paint(*windows.back(), WHITENESS);
    ASSERT_EQ(ScreenSaverProc(*windows.back(), WM_CREATE, 0, 0), 1);
  }
  ASSERT_EQ(saverWindows.size(), std::size(monitors));
  std::set<const CSaverStage*> stages;
  std::set<const CWinThread*> threads;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const SaverWindow* saver = saverWindowOf(*windows[i]);
    ASSERT_NE(saver, nullptr) << i;
    EXPECT_EQ(saver->stage->width, monitors[i].width) << i;
    EXPECT_EQ(saver->stage->height, monitors[i].height) << i;
    EXPECT_EQ(saver->stage->window, windows[i]->handle()) << i;
    stages.insert(saver->stage.get());
    threads.insert(saver->renderThread.get());
    EXPECT_TRUE(windows[i]->framesReach()) << i;
  }
  EXPECT_EQ(stages.size(), std::size(monitors)) << "no two windows share a stage";
  EXPECT_EQ(threads.size(), std::size(monitors)) << "no two windows share a thread";

  // The first window ends; the others keep drawing.
  ASSERT_EQ(ScreenSaverProc(*windows[0], WM_DESTROY, 0, 0), 1);
  EXPECT_EQ(saverWindowOf(*windows[0]), nullptr);
  for (std::size_t i = 1; i < windows.size(); ++i) {
    ASSERT_NE(saverWindowOf(*windows[i]), nullptr) << i;
    EXPECT_TRUE(saverWindowOf(*windows[i])->stage->running) << i;
  }
  paint(*windows[0], WHITENESS);
  EXPECT_TRUE(windows[2]->framesReach()) << "a window that still runs draws on";
  EXPECT_EQ(pixelsOtherThan(*windows[0], white), 0) << "an ended window gets no frame";
  // A second WM_DESTROY finds nothing to stop.
  EXPECT_EQ(ScreenSaverProc(*windows[0], WM_DESTROY, 0, 0), 1);
  for (std::size_t i = windows.size(); i-- > 1;)
    ASSERT_EQ(ScreenSaverProc(*windows[i], WM_DESTROY, 0, 0), 1);
  EXPECT_TRUE(saverWindows.empty());
  windows.clear();
  EXPECT_EQ(countGdiObjects(), startCounts);
}

// The earth's horizon, which the stage draws from the user-interface thread's source as it is
// built, as pairs of thickness and length.
std::vector<std::pair<int, int>> horizonOf(const CEarthScene& earth) {
  std::vector<std::pair<int, int>> segments;
  for (const CGroundSegment& segment : earth.horizon)
    segments.emplace_back(segment.penWidth, segment.length);
  return segments;
}

// Whether `built`'s horizon is the one a stage seeded with `offset` plus one of the calendar
// seconds from `first` to `last` draws.
bool horizonSeededWith(const CSaverStage& built, unsigned offset, std::time_t first,
                       std::time_t last) {
  for (std::time_t second = first; second <= last; ++second) {
    seedRandom(static_cast<unsigned>(second) + offset);
    MemoryWindow window(built.width, built.height);
    if (horizonOf(CEarthScene(built.width, built.height, window)) == horizonOf(built.earth))
      return true;
  }
  return false;
}

// The primary monitor's stage starts from the calendar second, as a single screen's does; every
// other monitor's from an offset of its own, that of its monitor's place where no other stage has
// it, so that two monitors of one size started together show two pictures, also when each has a
// process of its own. An offset comes free with its window.
TEST_F(ScreenSaver, EachOtherMonitorsStageStartsFromARandomStateOfItsOwn) {
  constexpr unsigned step = 0x9E3779B9u;
  struct Case {
    const char* name;
    DWORD style;
    unsigned monitorPlace;
    unsigned randomStart;
  };
  const Case cases[] = {
      {"the primary monitor's window", 0, 0, 0},
      {"a second monitor's window", 0, 1, step},
      // As Zof.scr tells every other monitor's window: the next offset that no stage has.
      {"a third monitor's window of the same size, at a place taken", 0, 1, 2 * step},
      {"the fourth monitor's window", 0, 3, 3 * step},
      {"a preview", WS_CHILD, 0, 0},
  };
  constexpr int width = 200;
  constexpr int height = 48;
  std::vector<std::unique_ptr<MemoryWindow>> windows;
  std::vector<std::vector<std::pair<int, int>>> horizons;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    windows.push_back(std::make_unique<MemoryWindow>(width, height));
    SoftWindow* shown = SoftWindow::find(*windows.back());
    shown->style = c.style;
    shown->monitorPlace = c.monitorPlace;
    const std::time_t before = std::time(nullptr);
    ASSERT_EQ(ScreenSaverProc(*windows.back(), WM_CREATE, 0, 0), 1);
    const std::time_t after = std::time(nullptr);
    const CSaverStage& built = *saverWindowOf(*windows.back())->stage;
    EXPECT_EQ(built.randomStart, c.randomStart);
    EXPECT_TRUE(horizonSeededWith(built, built.randomStart, before, after));
    if (c.style == 0) horizons.push_back(horizonOf(built.earth));
  }
  for (std::size_t i = 0; i < horizons.size(); ++i)
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(horizons[i], horizons[j]) << j << " and " << i;

  // The second monitor goes and another comes: the newcomer takes the start that came free,
  // which no running stage has.
  ASSERT_EQ(ScreenSaverProc(*windows[1], WM_DESTROY, 0, 0), 1);
  MemoryWindow newcomer(width, height);
  SoftWindow::find(newcomer)->monitorPlace = 1;
  ASSERT_EQ(ScreenSaverProc(newcomer, WM_CREATE, 0, 0), 1);
  EXPECT_EQ(saverWindowOf(newcomer)->stage->randomStart, step);
  EXPECT_EQ(saverWindowOf(*windows[2])->stage->randomStart, 2 * step);
  ASSERT_EQ(ScreenSaverProc(newcomer, WM_DESTROY, 0, 0), 1);
  for (std::size_t i = 0; i < windows.size(); ++i)
    ASSERT_EQ(ScreenSaverProc(*windows[i], WM_DESTROY, 0, 0), 1);
  EXPECT_TRUE(saverWindows.empty());
  windows.clear();
  EXPECT_EQ(countGdiObjects(), startCounts);
}

TEST_F(ScreenSaver, DestroyCopesWithAMissingThreadAndAMissingStage) {
  struct Case {
    const char* name;
    bool withStage;
  };
  const Case cases[] = {{"a stage and no thread", true}, {"neither", false}};
  for (const Case& c : cases) {
    MemoryWindow window(screenWidth, screenHeight);
    if (c.withStage)
      saverWindows.push_back(
          {window, std::make_unique<CSaverStage>(screenWidth, screenHeight, window), nullptr});
    EXPECT_EQ(ScreenSaverProc(window, WM_DESTROY, 0, 0), 1) << c.name;
    EXPECT_TRUE(saverWindows.empty()) << c.name;
    EXPECT_EQ(countGdiObjects(), startCounts) << c.name;
  }
  EXPECT_TRUE(defaultHandled.empty());
}

TEST_F(ScreenSaver, EraseBackgroundIsAnsweredWithoutDrawing) {
  MemoryWindow window(screenWidth, screenHeight);
  paint(window, WHITENESS);
  // A nonzero answer tells Windows that the background is dealt with. There is no stage in this
  // test, so the message must not need one.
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
  EXPECT_TRUE(saverWindows.empty());
}

// A file that sets all nine keys to values that no option below gives.
const char* const everyKey =
    "[KivScrnSvr]\r\nLineNum=3\r\nLineDist=4\r\nCircleNum=6\r\nBackType=1\r\nStarSpeed=1\r\n"
    "StarNum=7\r\nFireSpeed=1\r\nGStarSpeed=1\r\nGStarNum=8\r\n";

// What the stage took from each setting, in the table's order.
Values stageValues(const CSaverStage& built) {
  const auto speedOf = [](int twinkle) { return twinkle / 10; };  // 10, 20, 30 for 1, 2, 3
  // The fire periods 1, 10 and 20 do not follow the rule of ten, so the speed is worked out case
  // by case below, and a period other than 1 or 10 reads as 3.
  const int fire = built.shore.bonfire.framePeriod;
  return {built.curtain.lineCount,  built.curtain.lineSpacing,
          static_cast<int>(built.circles.size()), built.backType,
          speedOf(built.space.twinkleSpeed), built.space.starCount,
          fire == 1 ? 1 : fire == 10 ? 2 : 3, speedOf(built.earth.twinkleSpeed),
          built.earth.starCount};
}

TEST_F(ScreenSaver, EachOptionOverridesTheFileForTheSaverAndLeavesTheFileAsItIs) {
  struct Case {
    const char* option;
    const char* value;
    Values shown;
  };
  const Values fromFile = {3, 4, 6, 1, 1, 7, 1, 1, 8};
  const Case cases[] = {
      {"--lines", "0", {0, 4, 6, 1, 1, 7, 1, 1, 8}},
      {"--lines", "255", {255, 4, 6, 1, 1, 7, 1, 1, 8}},
      {"--line-spacing", "1", {3, 1, 6, 1, 1, 7, 1, 1, 8}},
      {"--line-spacing", "255", {3, 255, 6, 1, 1, 7, 1, 1, 8}},
      {"--circles", "0", {3, 4, 0, 1, 1, 7, 1, 1, 8}},
      {"--circles", "200", {3, 4, 200, 1, 1, 7, 1, 1, 8}},
      {"--background", "space", {3, 4, 6, 2, 1, 7, 1, 1, 8}},
      {"--background", "earth", {3, 4, 6, 3, 1, 7, 1, 1, 8}},
      {"--background", "random", {3, 4, 6, 4, 1, 7, 1, 1, 8}},
      {"--star-speed", "3", {3, 4, 6, 1, 3, 7, 1, 1, 8}},
      {"--stars", "200", {3, 4, 6, 1, 1, 200, 1, 1, 8}},
      {"--fire-speed", "2", {3, 4, 6, 1, 1, 7, 2, 1, 8}},
      {"--fire-speed", "3", {3, 4, 6, 1, 1, 7, 3, 1, 8}},
      {"--earth-star-speed", "2", {3, 4, 6, 1, 1, 7, 1, 2, 8}},
      {"--earth-stars", "0", {3, 4, 6, 1, 1, 7, 1, 1, 0}},
  };
  writeFile(everyKey);
  MemoryWindow window(screenWidth, screenHeight);
  ASSERT_EQ(ScreenSaverProc(window, WM_CREATE, 0, 0), 1);
  EXPECT_EQ(stageValues(*saverWindowOf(window)->stage), fromFile) << "without options the stage shows the file";
  ScreenSaverProc(window, WM_DESTROY, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.value);
    forgetSaverOptions();
    EXPECT_EQ(ScreenSaverSetOption(c.option, c.value), nullptr);
    ASSERT_EQ(ScreenSaverProc(window, WM_CREATE, 0, 0), 1);
    EXPECT_EQ(stageValues(*saverWindowOf(window)->stage), c.shown);
    ScreenSaverProc(window, WM_DESTROY, 0, 0);
    EXPECT_EQ(readFile(), everyKey) << "the saver never writes the file";
    EXPECT_EQ(folderEntries(), std::set<std::string>{"KivScrSvr.ini"});
    // The dialog fills its controls from a record it loads itself.
    CSaverSettings loaded;
    loaded.Load();
    EXPECT_EQ(valuesOf(loaded), fromFile) << "the dialog sees the file, not the options";
  }
  EXPECT_EQ(countGdiObjects(), startCounts);
}

TEST_F(ScreenSaver, OptionsComeTogetherAndTheLastOneForASettingWins) {
  MemoryWindow window(screenWidth, screenHeight);
  for (const auto& [option, value] : std::vector<std::pair<const char*, const char*>>{
           {"--background", "shore"}, {"--lines", "0"}, {"--background", "earth"},
           {"--earth-stars", "3"}}) {
    EXPECT_EQ(ScreenSaverSetOption(option, value), nullptr) << option << " " << value;
  }
  ASSERT_EQ(ScreenSaverProc(window, WM_CREATE, 0, 0), 1);
  EXPECT_EQ(stageValues(*saverWindowOf(window)->stage), (Values{0, 10, 5, 3, 2, 10, 2, 2, 3}))
      << "without a file the others keep their defaults";
  ScreenSaverProc(window, WM_DESTROY, 0, 0);
  EXPECT_EQ(readFile(), std::nullopt) << "no file is made";
}

// xscreensaver's entry runs zof so: whatever the file holds, a setting that the line leaves out
// shows its default, where the option comes among the others.
TEST_F(ScreenSaver, WithoutTheSettingsFileEverySettingNotGivenKeepsItsDefault) {
  using Options = std::vector<std::pair<const char*, const char*>>;
  const Options orders[] = {
      {{"--no-settings-file", nullptr}, {"--lines", "50"}, {"--background", "earth"}},
      {{"--lines", "50"}, {"--no-settings-file", nullptr}, {"--background", "earth"}},
      {{"--lines", "50"}, {"--background", "earth"}, {"--no-settings-file", nullptr}},
  };
  writeFile(everyKey);
  MemoryWindow window(screenWidth, screenHeight);
  for (const Options& options : orders) {
    forgetSaverOptions();
    for (const auto& [option, value] : options)
      EXPECT_EQ(ScreenSaverSetOption(option, value), nullptr) << option;
    ASSERT_EQ(ScreenSaverProc(window, WM_CREATE, 0, 0), 1);
    EXPECT_EQ(stageValues(*saverWindowOf(window)->stage), (Values{50, 10, 5, 3, 2, 10, 2, 2, 10}))
        << "given first: " << options.front().first;
    ScreenSaverProc(window, WM_DESTROY, 0, 0);
  }
  EXPECT_EQ(readFile(), everyKey) << "the file stays as it is";
  CSaverSettings loaded;
  loaded.Load();
  EXPECT_EQ(valuesOf(loaded), (Values{3, 4, 6, 1, 1, 7, 1, 1, 8}))
      << "the dialog still sees the file";
}

TEST_F(ScreenSaver, ARefusedOptionSaysWhyInOneLineAndChangesNothing) {
  struct Case {
    const char* option;
    const char* value;  // null: the command line gave none
    const char* refusal;
  };
  const Case cases[] = {
      {"--lines", "256", "--lines takes a number from 0 to 255, not '256'"},
      {"--line-spacing", "0", "--line-spacing takes a number from 1 to 255, not '0'"},
      {"--circles", "-1", "--circles takes a number from 0 to 200, not '-1'"},
      {"--stars", "201", "--stars takes a number from 0 to 200, not '201'"},
      {"--earth-stars", "ten", "--earth-stars takes a number from 0 to 200, not 'ten'"},
      {"--background", "sea", "--background takes shore, space, earth or random, not 'sea'"},
      {"--background", "3", "--background takes shore, space, earth or random, not '3'"},
      {"--star-speed", "0", "--star-speed takes 1, 2 or 3, not '0'"},
      {"--fire-speed", "fast", "--fire-speed takes 1, 2 or 3, not 'fast'"},
      {"--earth-star-speed", "4", "--earth-star-speed takes 1, 2 or 3, not '4'"},
      {"--lines", nullptr, "--lines needs a number from 0 to 255"},
      {"--background", nullptr, "--background needs shore, space, earth or random"},
      {"--fire-speed", nullptr, "--fire-speed needs 1, 2 or 3"},
      {"--frobnicate", "5", "unknown option --frobnicate"},
      {"--LineNum", "5", "unknown option --LineNum"},
      {"--set", "LineNum=5", "unknown option --set"},
      {"--no-settings-file", "1", "--no-settings-file takes no value, not '1'"},
  };
  ASSERT_EQ(ScreenSaverSetOption("--lines", "7"), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + (c.value ? c.value : "(none)"));
    const char* refusal = ScreenSaverSetOption(c.option, c.value);
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(std::string(refusal), c.refusal);
  }
  EXPECT_TRUE(settingsFileWillBeRead()) << "a refused --no-settings-file still reads the file";
  MemoryWindow window(screenWidth, screenHeight);
  ASSERT_EQ(ScreenSaverProc(window, WM_CREATE, 0, 0), 1);
  EXPECT_EQ(stageValues(*saverWindowOf(window)->stage), (Values{7, 10, 5, 4, 2, 10, 2, 2, 10}))
      << "only the option taken before counts";
  ScreenSaverProc(window, WM_DESTROY, 0, 0);
}

TEST_F(ScreenSaver, OptionsUsageListsEveryOptionWithItsValuesAndDefault) {
  const std::string usage = ScreenSaverOptionsUsage();
  for (const char* line :
       {"\n  --line-spacing N        LineDist: pixels between the curtain's lines, 1 to 255 "
        "(default 10)\n",
        "  --background shore|space|earth|random\n                          BackType: the "
        "background scene (default random)\n",
        "\n  --fire-speed 1|2|3      FireSpeed: flicker of the bonfire, 1 fastest (default 2)\n"}) {
    EXPECT_NE(usage.find(line), std::string::npos) << line;
  }
  for (const Setting& setting : settingsTable())
    EXPECT_NE(usage.find(std::string("  ") + setting.option + " "), std::string::npos)
        << setting.option;
  EXPECT_TRUE(usage.starts_with("  --lines N ")) << usage;
  EXPECT_TRUE(usage.ends_with(
      "\n  --earth-stars N         GStarNum: stars over the earth, 0 to 200 (default 10)\n"
      "  --no-settings-file      every setting from these options and their defaults, none from\n"
      "                          KivScrSvr.ini (xscreensaver's entry for Zof gives it)\n"))
      << usage;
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
    ASSERT_NE(saverWindowOf(window), nullptr) << "cycle " << cycle;
    ASSERT_NE(saverWindowOf(window)->renderThread, nullptr) << "cycle " << cycle;
    if (cycle % 10 == 0) Sleep(60);  // now and then let frames run before the stop
    ASSERT_EQ(ScreenSaverProc(window, WM_DESTROY, 0, 0), 1) << "cycle " << cycle;
    ASSERT_TRUE(saverWindows.empty());
  }
  EXPECT_EQ(countGdiObjects(), startCounts);
}
