// The masked bitmap on the sprites of tests/unit/resources/test.rc.
#include "draw/CMaskedBitmap.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/soft/test_hooks.h"
#include "tests/unit/canvas.h"
#include "tests/unit/saver_fixture.h"

namespace {

using MaskedBitmap = SaverTest;

constexpr int sprite4 = 201;  // 6 x 4, 4 bits
constexpr int sprite8 = 202;  // 3 x 3, 8 bits
constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF scene = RGB(0, 90, 0);
constexpr COLORREF R = RGB(255, 0, 0);
// Only blue differs, by one, so a comparison with any tolerance would wrongly leave this pixel
// out.
constexpr COLORREF O = RGB(255, 255, 254);  // one step off white: drawn
constexpr COLORREF W = white;               // left out

const COLORREF picture4[4][6] = {
    {W, W, R, R, W, W},
    {W, R, O, R, W, W},
    {R, R, R, R, R, W},
    {W, W, W, W, W, R},
};

// What the scene shows at (x, y) after the sprite's top-left cx x cy was drawn at (left, top).
COLORREF expected(int x, int y, int left, int top, int cx, int cy) {
  const int px = x - left, py = y - top;
  if (px < 0 || py < 0 || px >= cx || py >= cy) return scene;
  // A white source pixel leaves the scene showing, which is the whole effect of the mask.
  return picture4[py][px] == white ? scene : picture4[py][px];
}

}  // namespace

TEST_F(MaskedBitmap, DrawsEverythingButWhiteAndIsClippedAtEveryEdge) {
  struct Case {
    const char* name;
    int x, y, cx, cy;  // cx, cy of 0 draw the whole picture
    // The part of the picture that should appear, before the canvas edges clip it.
    int shownWidth, shownHeight;
  };
  // On the 10 x 8 canvas, a sprite at (-3, -2) puts its pixel (3, 2) at the canvas corner, and one
  // at (7, 6) shows only its first three columns and two rows.
  const Case cases[] = {
      {"inside", 2, 1, 0, 0, 6, 4},
      {"past the left and top", -3, -2, 0, 0, 6, 4},
      {"past the right and bottom", 7, 6, 0, 0, 6, 4},
      {"a larger size draws the whole and no more", 1, 2, 100, 100, 6, 4},
      {"a smaller size draws the top-left part", 1, 2, 3, 2, 3, 2},
  };
  MemoryWindow window(screenWidth, screenHeight);
  CMaskedBitmap bitmap(window);
  ASSERT_TRUE(bitmap.Load(sprite4, white));
  for (const Case& c : cases) {
    Canvas canvas(10, 8, scene);
    // A width of 0 selects the overload without a size, so both forms of Draw go through the same
    // pixel comparison.
    const bool drawn = c.cx ? bitmap.Draw(c.x, c.y, c.cx, c.cy, canvas.dc) : bitmap.Draw(c.x, c.y, canvas.dc);
    EXPECT_TRUE(drawn) << c.name;
    for (int y = 0; y < canvas.height; ++y)
      for (int x = 0; x < canvas.width; ++x)
        ASSERT_EQ(canvas.at(x, y), expected(x, y, c.x, c.y, c.shownWidth, c.shownHeight))
            << c.name << " at " << x << "," << y;
    EXPECT_EQ(GetBkColor(canvas.dc), white) << "the target keeps the transparent colour";
  }
}

TEST_F(MaskedBitmap, ReportsItsSizeAndTakesColoursFromAnyTable) {
  MemoryWindow window(screenWidth, screenHeight);
  CMaskedBitmap four(window), eight(window);
  four.Load(sprite4, white);
  eight.Load(sprite8, white);
  EXPECT_EQ(four.Width(), 6);
  EXPECT_EQ(four.Height(), 4);
  // Half of 4 is exact. The sprite of 3 rows below shows that an odd height rounds down.
  EXPECT_EQ(four.HalfHeight(), 2);
  EXPECT_EQ(eight.HalfHeight(), 1) << "3 / 2, truncated";
  Canvas canvas(3, 3, scene);
  eight.Draw(0, 0, canvas.dc);
  // Index i of the 8-bit table is (i, 255 - i, 7i mod 256); index 255 is white.
  EXPECT_EQ(canvas.at(0, 0), scene);
  EXPECT_EQ(canvas.at(1, 0), RGB(10, 245, 70));
  // Index 40 gives blue 7 * 40 = 280, which wraps to 24. Index 50 below gives 350, which wraps to
  // 94.
  EXPECT_EQ(canvas.at(2, 1), RGB(40, 215, 24));
  EXPECT_EQ(canvas.at(2, 2), RGB(50, 205, 94));
}

TEST_F(MaskedBitmap, AMissingResourceCreatesNothingAndDrawsNothing) {
  MemoryWindow window(screenWidth, screenHeight);
  // Counted once the window exists, so whatever the window itself holds is in both sides of the
  // comparison.
  const GdiObjectCounts before = countGdiObjects();
  {
    // The inner block ends the bitmap's life before the last count, so that the destructor is
    // covered too.
    CMaskedBitmap bitmap(window);
    EXPECT_FALSE(bitmap.Load(999, white));
    EXPECT_EQ(countGdiObjects(), before);
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.HalfHeight(), 0);
    Canvas canvas(4, 4, scene);
    EXPECT_FALSE(bitmap.Draw(0, 0, canvas.dc));
    EXPECT_EQ(canvas.at(0, 0), scene);
  }
  EXPECT_EQ(countGdiObjects(), before);
}

TEST_F(MaskedBitmap, ASecondLoadReleasesTheFirstAndDestructionReleasesAll) {
  MemoryWindow window(screenWidth, screenHeight);
  const GdiObjectCounts before = countGdiObjects();
  {
    CMaskedBitmap bitmap(window);
    bitmap.Load(sprite4, white);
    const GdiObjectCounts loaded = countGdiObjects();
    // A loaded picture holds two device contexts, two bitmaps and one palette until it is replaced
    // or destroyed.
    EXPECT_EQ(loaded.dcs, before.dcs + 2);
    EXPECT_EQ(loaded.bitmaps, before.bitmaps + 2);
    EXPECT_EQ(loaded.palettes, before.palettes + 1);
    // The second sprite has another size and depth, yet the counts must stay equal. Keeping the
    // first one's objects would add two more contexts and bitmaps.
    bitmap.Load(sprite8, white);
    EXPECT_EQ(countGdiObjects(), loaded);
  }
  EXPECT_EQ(countGdiObjects(), before);
}

TEST_F(MaskedBitmap, APaletteThatCannotBeMadeIsReportedAndTheLoadGoesOn) {
  MemoryWindow window(screenWidth, screenHeight);
  // Empties the record of message boxes, so that the list taken after Load holds only what Load
  // showed.
  takeShownMessageBoxes();
  setGdiFaults({.createPalette = true});
  CMaskedBitmap bitmap(window);
  const bool loaded = bitmap.Load(sprite4, white);
  // Cleared before the first assertion that can leave the test, so the fault does not reach the
  // drawing below or later tests.
  setGdiFaults({});
  EXPECT_TRUE(loaded);
  const std::vector<ShownMessageBox> shown = takeShownMessageBoxes();
  // An ASSERT, because the next lines index the first entry.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].owner, window.handle);
  EXPECT_EQ(shown[0].text, "CreatePalette Error");
  EXPECT_EQ(shown[0].caption, "Error");
  EXPECT_EQ(shown[0].type, MB_OK);
  Canvas canvas(10, 8, scene);
  EXPECT_TRUE(bitmap.Draw(0, 0, canvas.dc)) << "converted without a palette";
  EXPECT_EQ(canvas.at(2, 0), R);
}

TEST_F(MaskedBitmap, PixelsThatCannotBeCopiedFailTheLoadAndTheDraw) {
  MemoryWindow window(screenWidth, screenHeight);
  const GdiObjectCounts before = countGdiObjects();
  {
    // Set before Load, where the pixels are copied, and cleared before Draw, so that the drawing
    // itself runs without a fault.
    setGdiFaults({.setDIBitsToDevice = true});
    CMaskedBitmap bitmap(window);
    EXPECT_FALSE(bitmap.Load(sprite4, white));
    setGdiFaults({});
    // The surfaces exist but hold no picture: drawing goes through and shows no red.
    Canvas canvas(10, 8, scene);
    bitmap.Draw(0, 0, canvas.dc);
    EXPECT_NE(canvas.at(2, 0), R);
  }
  EXPECT_EQ(countGdiObjects(), before);
}

TEST_F(MaskedBitmap, AResourceThatDoesNotHoldItsPictureLoadsAsMissing) {
  MemoryWindow window(screenWidth, screenHeight);
  const GdiObjectCounts before = countGdiObjects();
  // 203: a header that claims more rows than the resource holds; 204: run-length encoded.
  for (int resource : {203, 204}) {
    // Proves that the resource exists, so the failed Load below comes from its contents and not
    // from a missing entry.
    ASSERT_NE(FindResourceA(nullptr, MAKEINTRESOURCEA(resource), RT_BITMAP), nullptr) << resource;
    CMaskedBitmap bitmap(window);
    EXPECT_FALSE(bitmap.Load(resource, white)) << resource;
    EXPECT_EQ(bitmap.Width(), 0) << resource;
    // Compared while the bitmap is still alive, so a failed Load has to give back its objects
    // without the destructor's help.
    EXPECT_EQ(countGdiObjects(), before) << resource;
  }
}
