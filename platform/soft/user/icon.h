// One image of an icon resource, decoded for a toolkit that draws it.
#pragma once

#include <optional>
#include <vector>

#include "platform/soft/types.h"

// Straight (not premultiplied) red, green, blue and alpha bytes, top row first.
struct IconPicture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
};

// The image of `size` x `size` pixels in the icon group `name` of the program's resources, when
// the group has one with 32 bits per pixel; null otherwise, and for a group that is not there.
std::optional<IconPicture> loadIconPicture(LPCSTR name, int size);
