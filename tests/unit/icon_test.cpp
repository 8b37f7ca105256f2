// The icon ID_APP of res/zof.rc as the Linux dialog shows it: each of its sizes, decoded from the
// compiled icon group.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/soft/user/icon.h"

namespace {

TEST(IconPicture, EachSizeOfTheGroupDecodesToAPictureWithTransparentAndOpaquePixels) {
  for (const int size : {16, 32, 48}) {
    SCOPED_TRACE(size);
    // An ASSERT stops the test when the size is missing, since the lines below dereference the
    // picture.
    const auto picture = loadIconPicture("ID_APP", size);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, size);
    EXPECT_EQ(picture->height, size);
    ASSERT_EQ(picture->rgba.size(), static_cast<std::size_t>(size * size * 4));
    int transparent = 0, opaque = 0;
    // Alpha is the fourth byte of each RGBA pixel, hence the start at 3 and the step of 4.
    for (std::size_t i = 3; i < picture->rgba.size(); i += 4) {
      transparent += picture->rgba[i] == 0;
      opaque += picture->rgba[i] == 255;
    }
    EXPECT_GT(transparent, 0);
    // Over a quarter must be opaque, so more than 64 of 256 pixels at size 16. Partly transparent
    // pixels count for neither side.
    EXPECT_GT(opaque, size * size / 4);
  }
}

TEST(IconPicture, NameIsFoundWithoutRegardToCase) {
  const auto upper = loadIconPicture("ID_APP", 32), lower = loadIconPicture("id_app", 32);
  ASSERT_TRUE(upper && lower);
  EXPECT_EQ(upper->rgba, lower->rgba);
}

TEST(IconPicture, SizesAndNamesThatTheGroupLacksGiveNothing) {
  // A missing size yields nothing instead of a scaled neighbour.
  EXPECT_FALSE(loadIconPicture("ID_APP", 24));
  EXPECT_FALSE(loadIconPicture("ID_APP", 256));
  EXPECT_FALSE(loadIconPicture("NO_SUCH_ICON", 32));
}

}  // namespace
