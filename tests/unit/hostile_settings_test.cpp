// Settings files that no dialog wrote: what CSaverSettings::Load makes of each, what the stage
// keeps of it, and that frames are drawn from it all the same. The profile reader's own answers
// on odd files are in profile_test.cpp; these are whole files, read through the saver's own path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "saver/CSaverStage.h"
#include "settings/CSaverSettings.h"
#include "settings/SettingsTable.h"
#include "tests/unit/saver_fixture.h"
#include "tests/unit/settings_values.h"

using namespace std::string_literals;

namespace {

// What the stage keeps of the settings, in the fields that bound its work per frame.
struct StageFields {
  int lineCount;
  int lineSpacing;
  std::size_t circles;
  std::size_t spaceStars;
  std::size_t earthStars;
  int backType;
  bool operator==(const StageFields&) const = default;
};

StageFields fieldsOf(const CSaverStage& stage) {
  return {stage.curtain.lineCount, stage.curtain.lineSpacing, stage.circles.size(),
          stage.space.stars.size(), stage.earth.stars.size(),  stage.backType};
}

std::ostream& operator<<(std::ostream& out, const StageFields& f) {
  return out << "{lines " << f.lineCount << " spaced " << f.lineSpacing << ", " << f.circles
             << " circles, " << f.spaceStars << " + " << f.earthStars << " stars, BackType "
             << f.backType << "}";
}

// Every key set to the same text.
std::string everyKey(const std::string& value, const char* lineBreak = "\n") {
  std::string file = "[KivScrnSvr]"s + lineBreak;
  for (const Setting& setting : settingsTable()) file += setting.key + "="s + value + lineBreak;
  return file;
}

const std::string nineKeys =
    "LineNum=1|LineDist=2|CircleNum=3|BackType=1|StarSpeed=1|StarNum=4|FireSpeed=1|GStarSpeed=1|"
    "GStarNum=5|";
const Values nineValues = {1, 2, 3, 1, 1, 4, 1, 1, 5};

std::string withBreaks(const std::string& keys, const std::string& lineBreak) {
  std::string file = "[KivScrnSvr]" + lineBreak;
  for (const char c : keys) file += c == '|' ? lineBreak : std::string(1, c);
  return file;
}

using HostileSettings = SaverTest;

TEST_F(HostileSettings, EveryFileLoadsAndTheStageBoundsWhatItGets) {
  enum class Shape { file, folder, symlinkLoop, fifo, noReadPermission };
  struct Case {
    const char* name;
    std::string contents;
    Values loaded;
    StageFields stage;
    Shape shape = Shape::file;
  };
  const StageFields defaultStage = {10, 10, 5, 10, 10, 4};
  const std::string megabyte(1 << 20, 'x');
  const std::string readable = "[KivScrnSvr]\nLineNum=1\nCircleNum=0\n";
  const Case cases[] = {
      {"garbage text", "\x01\x7f not a settings file }{\n=\n[\n", defaults, defaultStage},
      {"garbage values read as 0", everyKey("abc"), {0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 0}},
      {"empty values keep the defaults", everyKey(""), defaults, defaultStage},
      {"trailing letters end the number",
       "[KivScrnSvr]\nLineNum=12abc\nCircleNum=3px\nStarNum=7 stars\n",
       {12, 10, 3, 4, 2, 7, 2, 2, 10}, {12, 10, 3, 7, 10, 4}},
      {"leading spaces and one sign",
       "[KivScrnSvr]\nLineNum=   +20\nLineDist=\t-4\nCircleNum= +0\nStarNum=--5\nGStarNum=+-5\n",
       {20, -4, 0, 4, 2, 0, 2, 2, 0}, {20, -4, 0, 0, 0, 4}},
      {"the largest int everywhere", everyKey("2147483647"),
       {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
       {10000, INT_MAX, 10000, 10000, 10000, INT_MAX}},
      {"the smallest int everywhere", everyKey("-2147483648"),
       {INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
       {INT_MIN, INT_MIN, 0, 0, 0, INT_MIN}},
      // Numbers wrap modulo 2^32, as Windows reads them.
      {"beyond the int range wraps",
       "[KivScrnSvr]\nLineNum=2147483648\nLineDist=-4294967295\nCircleNum=-2147483649\n"
       "StarNum=4294967296\nGStarNum=4294967306\n",
       {INT_MIN, 1, INT_MAX, 4, 2, 0, 2, 2, 10}, {INT_MIN, 1, 10000, 0, 10, 4}},
      {"negative counts draw nothing",
       "[KivScrnSvr]\nLineNum=-1\nCircleNum=-5\nStarNum=-10\nGStarNum=-200\n",
       {-1, 10, -5, 4, 2, -10, 2, 2, -200}, {-1, 10, 0, 0, 0, 4}},
      {"counts far above the dialog's range are bounded",
       "[KivScrnSvr]\nLineNum=256000\nCircleNum=10001\nStarNum=10000\nGStarNum=1000000\n"
       "StarSpeed=9\nFireSpeed=-1\nGStarSpeed=0\nBackType=5\n",
       {256000, 10, 10001, 5, 9, 10000, -1, 0, 1000000}, {10000, 10, 10000, 10000, 10000, 5}},
      {"LineDist 0", "[KivScrnSvr]\nLineDist=0\n", {10, 0, 5, 4, 2, 10, 2, 2, 10},
       {10, 0, 5, 10, 10, 4}},
      {"LineDist negative", "[KivScrnSvr]\nLineDist=-10\n", {10, -10, 5, 4, 2, 10, 2, 2, 10},
       {10, -10, 5, 10, 10, 4}},
      {"the first of duplicated keys counts",
       "[KivScrnSvr]\nLineNum=3\nLineNum=300\nBackType=1\nBackType=2\n",
       {3, 10, 5, 1, 2, 10, 2, 2, 10}, {3, 10, 5, 10, 10, 1}},
      {"keys outside the section are not read",
       "LineNum=1\n[KivScrnSvr]\nBackType=2\n[Other]\nCircleNum=0\n",
       {10, 10, 5, 2, 2, 10, 2, 2, 10}, {10, 10, 5, 10, 10, 2}},
      {"a missing section keeps the defaults", "[Other]\nLineNum=1\nCircleNum=0\n", defaults,
       defaultStage},
      {"LF", withBreaks(nineKeys, "\n"), nineValues, {1, 2, 3, 4, 5, 1}},
      {"CRLF", withBreaks(nineKeys, "\r\n"), nineValues, {1, 2, 3, 4, 5, 1}},
      // Old Mac line breaks, which Windows' reader breaks lines at too.
      {"CR alone", withBreaks(nineKeys, "\r"), nineValues, {1, 2, 3, 4, 5, 1}},
      {"a byte-order mark", "\xEF\xBB\xBF" + withBreaks(nineKeys, "\r\n"), nineValues,
       {1, 2, 3, 4, 5, 1}},
      {"NUL bytes end a number and spoil a key",
       "[KivScrnSvr]\nLineNum=4\0 2\nCircle\0Num=7\n\0\0\0\nStarNum=6\n"s,
       {4, 10, 5, 4, 2, 6, 2, 2, 10}, {4, 10, 5, 6, 10, 4}},
      // 10^n is a multiple of 2^32 for every n of 32 or more, so the 1 MB number wraps to 0.
      {"a 1 MB line and a 1 MB number",
       "[KivScrnSvr]\nLineNum=3\n" + megabyte + "\nCircleNum=1" + std::string(1 << 20, '0') +
           "\nStarNum=7\n",
       {3, 10, 0, 4, 2, 7, 2, 2, 10}, {3, 10, 0, 7, 10, 4}},
      // Only a file's first 4 MiB are read.
      {"nine keys before 5 MiB of blank lines",
       withBreaks(nineKeys, "\n") + std::string(5 << 20, '\n'), nineValues, {1, 2, 3, 4, 5, 1}},
      {"nine keys after 5 MiB of entries", "[KivScrnSvr]\n" + [] {
         std::string entries;
         for (int i = 0; i < (5 << 20) / 4; ++i) entries += "a=1\n";
         return entries;
       }() + withBreaks(nineKeys, "\n"), defaults, defaultStage},
      {"a folder in the file's place", "", defaults, defaultStage, Shape::folder},
      {"a link to itself", "", defaults, defaultStage, Shape::symlinkLoop},
      {"a FIFO, which must not hang the reader", "", defaults, defaultStage, Shape::fifo},
      // Root reads a file without read permission regardless; the case is checked below.
      {"no read permission", readable, defaults, defaultStage, Shape::noReadPermission},
  };
  // Who may read a file with mode 0 decides the last case's answer; either is stated here.
  const bool readsWithoutPermission = geteuid() == 0;
  for (const Case& c : cases) {
    std::filesystem::remove_all(path());
    switch (c.shape) {
      case Shape::file: writeFile(c.contents); break;
      case Shape::folder: std::filesystem::create_directory(path()); break;
      case Shape::symlinkLoop: std::filesystem::create_symlink(path(), path()); break;
      case Shape::fifo: ASSERT_EQ(mkfifo(path().c_str(), 0600), 0); break;
      case Shape::noReadPermission:
        writeFile(c.contents);
        std::filesystem::permissions(path(), std::filesystem::perms::none);
        break;
    }
    Values expectedValues = c.loaded;
    StageFields expectedStage = c.stage;
    if (c.shape == Shape::noReadPermission && readsWithoutPermission) {
      expectedValues = {1, 10, 0, 4, 2, 10, 2, 2, 10};
      expectedStage = {1, 10, 0, 10, 10, 4};
    }

    CSaverSettings settings;
    EXPECT_TRUE(settings.Load()) << c.name;
    EXPECT_EQ(valuesOf(settings), expectedValues) << c.name;

    MemoryWindow window(screenWidth, screenHeight);
    auto stage = std::make_unique<CSaverStage>(screenWidth, screenHeight, window);
    stage->ApplySettings(settings);
    EXPECT_EQ(fieldsOf(*stage), expectedStage) << c.name;
    for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(stage->RenderFrame()) << c.name;
    stage.reset();
    EXPECT_EQ(countGdiObjects(), startCounts) << c.name;
  }
}

// The worst a file can ask for, drawn at full HD. CSaverStage::maxCount bounds every count at
// 10,000 lines, circles and stars; with that bound a frame of each background took, measured
// with zof-render --size 1920x1080 --frames 20 --bench and these values, a median of 33 to
// 43 ms and at most 64 ms. No time is asserted here: machines differ and are shared.
TEST_F(HostileSettings, TheWorstValuesTogetherDrawAFullHdFrameOfEveryBackground) {
  constexpr int width = 1920;
  constexpr int height = 1080;
  setScreenSize(width, height);
  for (const int lineDist : {1, INT_MAX, 0, INT_MIN}) {
    for (const int backType : {1, 2, 3, 4}) {
      writeFile("[KivScrnSvr]\nLineNum=2147483647\nCircleNum=2147483647\nStarNum=2147483647\n"
                "GStarNum=2147483647\nLineDist=" + std::to_string(lineDist) +
                "\nBackType=" + std::to_string(backType) + "\n");
      CSaverSettings settings;
      settings.Load();
      MemoryWindow window(width, height);
      {
        CSaverStage stage(width, height, window);
        stage.ApplySettings(settings);
        EXPECT_EQ(stage.circles.size(), 10000u);
        EXPECT_TRUE(stage.RenderFrame()) << "LineDist " << lineDist << ", BackType " << backType;
        const PixelView shown = viewWindow(window);
        const PixelView frame = viewBitmap(stage.backBitmap);
        int differing = 0;
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < width; ++x) differing += shown.at(x, y) != frame.at(x, y);
        EXPECT_EQ(differing, 0) << "the whole frame reached the window; LineDist " << lineDist
                                << ", BackType " << backType;
      }
      EXPECT_EQ(countGdiObjects(), startCounts);
    }
  }
}

}  // namespace
