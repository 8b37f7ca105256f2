// Compares two frames given as raw 8-bit RGB, as ImageMagick writes "rgb:" files, by the rule of
// the conformance tests: a differing pixel is allowed where either picture has a boundary (a
// 4-neighbour of another colour), since two rasterizers may fairly place an edge differently.
//   zof-compare-frames <width> <height> <first.rgb> <second.rgb>
// Prints one line; exits 0 when every difference lies on an edge, 1 when one does not, 2 on bad
// input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

bool load(const char* file, int width, int height, Image& image) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
  if (bytes.size() != static_cast<std::size_t>(width) * height * 3) return false;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = bytes[3 * i] << 16 | bytes[3 * i + 1] << 8 | bytes[3 * i + 2];
  return true;
}

bool onBoundary(const Image& image, int x, int y) {
  const std::uint32_t own = image.at(x, y);
  return (x > 0 && image.at(x - 1, y) != own) || (x + 1 < image.width && image.at(x + 1, y) != own) ||
         (y > 0 && image.at(x, y - 1) != own) || (y + 1 < image.height && image.at(x, y + 1) != own);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: zof-compare-frames <width> <height> <first.rgb> <second.rgb>\n");
    return 2;
  }
  const int width = std::atoi(argv[1]);
  const int height = std::atoi(argv[2]);
  Image first, second;
  if (width <= 0 || height <= 0 || !load(argv[3], width, height, first) ||
      !load(argv[4], width, height, second)) {
    std::fprintf(stderr, "zof-compare-frames: %s and %s must both hold %d x %d RGB pixels\n",
                 argv[3], argv[4], width, height);
    return 2;
  }
  int differing = 0;
  int onEdges = 0;
  std::string example;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (first.at(x, y) == second.at(x, y)) continue;
      ++differing;
      if (onBoundary(first, x, y) || onBoundary(second, x, y)) {
        ++onEdges;
      } else if (example.empty()) {
        char text[80];
        std::snprintf(text, sizeof text, "; first off an edge at (%d, %d): %06X against %06X", x, y,
                      first.at(x, y), second.at(x, y));
        example = text;
      }
    }
  }
  const int total = width * height;
  std::printf("identical %d/%d (%.2f%%), differing %d, of which on shape edges %d%s\n",
              total - differing, total, 100.0 * (total - differing) / total, differing, onEdges,
              example.c_str());
  return differing > onEdges ? 1 : 0;
}
