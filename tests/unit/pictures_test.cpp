// The program's ten pictures as it carries them: each loads through CMaskedBitmap with the size,
// depth and colour table of its role.
#include <gtest/gtest.h>

#include "draw/CMaskedBitmap.h"
#include "platform/soft/test_hooks.h"
#include "platform/win.h"
#include "res/resource.h"

TEST(Pictures, EachLoadsWithTheSizeAndPaletteOfItsRole) {
  struct Case {
    int resource;
    const char* role;
    int width, height, bitCount, colours;
    // In a bitmap header a count of 0 stands for the full table of the depth, 16 entries at 4 bits
    // and 256 at 8 bits, which is why colours is listed separately.
    DWORD colourCountInHeader;
  };
  const Case cases[] = {
      {IDB_BONFIRE_BRIGHT, "bonfire, bright", 185, 320, 4, 16, 16},
      {IDB_BONFIRE_MEDIUM, "bonfire, medium", 185, 320, 4, 16, 0},
      {IDB_BONFIRE_DARK, "bonfire, dark", 185, 320, 4, 16, 0},
      {IDB_CHICK_1, "chick 1", 48, 48, 4, 16, 0},
      {IDB_CHICK_2, "chick 2", 48, 48, 4, 16, 0},
      {IDB_CHICK_3, "chick 3", 48, 48, 4, 16, 0},
      {IDB_CHICK_4, "chick 4", 48, 48, 4, 16, 0},
      {IDB_WALL, "wall", 135, 200, 8, 256, 0},
      {IDB_PLANET, "planet", 266, 291, 8, 256, 0},
      {IDB_VISITOR, "visitor", 271, 347, 8, 256, 0},
  };
  HWND window = createMemoryWindow(64, 48);
  // Taken after the window is made, so that only the pictures' own objects can change the count.
  const GdiObjectCounts before = countGdiObjects();
  for (const Case& c : cases) {
    {
      CMaskedBitmap picture(window);
      // The checks below read through picture.dib, so a failed Load must end the test here.
      ASSERT_TRUE(picture.Load(c.resource, RGB(255, 255, 255))) << c.role;
      EXPECT_EQ(picture.Width(), c.width) << c.role;
      EXPECT_EQ(picture.Height(), c.height) << c.role;
      EXPECT_EQ(picture.dib->biBitCount, c.bitCount) << c.role;
      EXPECT_EQ(picture.dib->biClrUsed, c.colourCountInHeader) << c.role;
      EXPECT_EQ(picture.colourCount, c.colours) << c.role;
      EXPECT_NE(picture.palette, nullptr) << c.role;
      // White, the transparent colour, is the table's last entry.
      const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(picture.dib) + 40);
      // The table follows the 40-byte BITMAPINFOHEADER, so its last entry is number 15 for a 4-bit
      // picture and 255 for an 8-bit one.
      const RGBQUAD last = table[c.colours - 1];
      // The sum reaches 765 only when all three channels are 255.
      EXPECT_EQ(last.rgbRed + last.rgbGreen + last.rgbBlue, 3 * 255) << c.role;
    }
    EXPECT_EQ(countGdiObjects(), before) << c.role << " gives back what it made";
  }
  destroyMemoryWindow(window);
}
