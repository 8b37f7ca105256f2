// The committed bitmaps have the headers the masked-bitmap loader and the scenes rely on.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Case {
  const char* file;
  int width, height, bitsPerPixel;
  std::uint32_t coloursUsed;
};

const Case cases[] = {
    {"bonfire-bright.bmp", 185, 320, 4, 16}, {"bonfire-medium.bmp", 185, 320, 4, 0},
    {"bonfire-dark.bmp", 185, 320, 4, 0},    {"chick-1.bmp", 48, 48, 4, 0},
    {"chick-2.bmp", 48, 48, 4, 0},           {"chick-3.bmp", 48, 48, 4, 0},
    {"chick-4.bmp", 48, 48, 4, 0},           {"wall.bmp", 135, 200, 8, 0},
    {"planet.bmp", 266, 291, 8, 0},          {"visitor.bmp", 271, 347, 8, 0},
};

std::uint32_t read32(const std::string& data, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(data[at + i]);
  return value;
}

std::uint16_t read16(const std::string& data, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(data[at]) |
                                    static_cast<unsigned char>(data[at + 1]) << 8);
}

}  // namespace

TEST(Pictures, HeadersMatchTheirRoles) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::ifstream file(std::string(ZOF_RESOURCE_FOLDER) + "/" + c.file, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(data.size(), 54u);
    const std::uint32_t entries = 1u << c.bitsPerPixel;
    const std::uint32_t stride = (c.width * c.bitsPerPixel + 31) / 32 * 4;
    const std::uint32_t offset = 14 + 40 + 4 * entries;
    EXPECT_EQ(data.substr(0, 2), "BM");
    EXPECT_EQ(read32(data, 2), data.size());
    EXPECT_EQ(read32(data, 10), offset);
    EXPECT_EQ(read32(data, 14), 40u);
    EXPECT_EQ(static_cast<int>(read32(data, 18)), c.width);
    // Positive: rows are stored bottom-up.
    EXPECT_EQ(static_cast<int>(read32(data, 22)), c.height);
    EXPECT_EQ(read16(data, 26), 1);
    EXPECT_EQ(read16(data, 28), c.bitsPerPixel);
    EXPECT_EQ(read32(data, 30), 0u);  // BI_RGB
    EXPECT_EQ(read32(data, 46), c.coloursUsed);
    EXPECT_EQ(data.size(), offset + stride * c.height);
    // White is the last entry of the colour table and no other entry.
    for (std::uint32_t i = 0; i < entries; ++i) {
      const std::uint32_t bgr = read32(data, 54 + 4 * i) & 0xFFFFFF;
      EXPECT_EQ(bgr == 0xFFFFFF, i == entries - 1) << "entry " << i;
    }
    // The top-left pixel, at the start of the last stored row, is background except on the
    // planet, whose disc fills that corner.
    const unsigned char first = data[offset + stride * (c.height - 1)];
    const unsigned topLeft = c.bitsPerPixel == 8 ? first : first >> 4;
    if (std::string(c.file) != "planet.bmp") {
      EXPECT_EQ(topLeft, entries - 1);
    }
  }
}
