// Draws every conformance case on our software GDI and compares the pixels with the reference
// GDI's pictures, which run-reference.sh leaves in $ZOF_REFERENCE_DIR.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/soft/test_hooks.h"
#include "tests/conformance/cases.h"

void PrintTo(const ConformanceCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(const GdiObjectCounts& n, std::ostream* out) {
  *out << "{dcs " << n.dcs << ", bitmaps " << n.bitmaps << ", pens " << n.pens << ", brushes "
       << n.brushes << ", palettes " << n.palettes << "}";
}

namespace {

// 0x00RRGGBB pixels, rows top-down.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

std::filesystem::path referenceFolder() {
  const char* folder = std::getenv("ZOF_REFERENCE_DIR");
  return folder ? folder : "";
}

std::filesystem::path failureFolder() {
  const char* folder = std::getenv("ZOF_CONFORMANCE_FAILURE_DIR");
  return folder ? folder : std::filesystem::current_path();
}

// Reads <name>.bgra; an empty image and a reason when it is missing or of the wrong size.
Image readReference(const ConformanceCase& c, std::string& problem) {
  const std::filesystem::path path = referenceFolder() / (std::string(c.name) + ".bgra");
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    problem = "no reference picture " + path.string();
    return {};
  }
  const std::size_t count = static_cast<std::size_t>(c.width) * c.height;
  std::vector<unsigned char> bytes(count * 4 + 1);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (static_cast<std::size_t>(file.gcount()) != count * 4) {
    problem = path.string() + " holds " + std::to_string(file.gcount()) + " bytes, not the " +
              std::to_string(count * 4) + " of a " + std::to_string(c.width) + " x " +
              std::to_string(c.height) + " picture";
    return {};
  }
  Image image{c.width, c.height, std::vector<std::uint32_t>(count)};
  for (std::size_t i = 0; i < count; ++i) {
    image.pixels[i] = bytes[i * 4] | bytes[i * 4 + 1] << 8 | bytes[i * 4 + 2] << 16;
  }
  return image;
}

struct Rendering {
  Image image;
  GdiObjectCounts beforeDraw, afterDraw, beforeSurface, afterSurface;
};

// The surface is the kind the saver draws on: compatible with the desktop's context.
Rendering renderOurs(const ConformanceCase& c) {
  Rendering r;
  r.beforeSurface = countGdiObjects();
  HDC screen = GetDC(GetDesktopWindow());
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, c.width, c.height);
  ReleaseDC(GetDesktopWindow(), screen);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  fillBackground(dc, c);
  r.beforeDraw = countGdiObjects();
  c.draw(dc);
  r.afterDraw = countGdiObjects();
  const PixelView view = viewBitmap(bitmap);
  if (view.pixels && view.width == c.width && view.height == c.height) {
    r.image = {c.width, c.height, {}};
    r.image.pixels.reserve(static_cast<std::size_t>(c.width) * c.height);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) r.image.pixels.push_back(view.at(x, y) & 0x00FFFFFFu);
    }
  }
  SelectObject(dc, previous);
  DeleteDC(dc);
  DeleteObject(bitmap);
  r.afterSurface = countGdiObjects();
  return r;
}

// A pixel with a 4-neighbour of another colour lies on the boundary of a shape.
bool onBoundary(const Image& image, int x, int y) {
  const std::uint32_t own = image.at(x, y);
  return (x > 0 && image.at(x - 1, y) != own) ||
         (x + 1 < image.width && image.at(x + 1, y) != own) ||
         (y > 0 && image.at(x, y - 1) != own) ||
         (y + 1 < image.height && image.at(x, y + 1) != own);
}

// An edge pixel lies on a boundary in either picture: where two rasterizers may fairly place a
// boundary differently. A difference inside both shapes, or outside both, is no such choice.
bool onEdge(const Image& ours, const Image& reference, int x, int y) {
  return onBoundary(reference, x, y) || onBoundary(ours, x, y);
}

struct Comparison {
  int total = 0;
  int differing = 0;
  int onEdges = 0;
  // The first few differences off the edges, or of any kind in an exact case, for the message.
  std::vector<std::string> examples;
};

Comparison compare(const Image& ours, const Image& reference, bool exact) {
  Comparison result;
  result.total = reference.width * reference.height;
  for (int y = 0; y < reference.height; ++y) {
    for (int x = 0; x < reference.width; ++x) {
      if (ours.at(x, y) == reference.at(x, y)) continue;
      ++result.differing;
      const bool edge = onEdge(ours, reference, x, y);
      if (edge) ++result.onEdges;
      if ((exact || !edge) && result.examples.size() < 8) {
        char text[96];
        std::snprintf(text, sizeof text, "(%d, %d) ours %06X, reference %06X%s", x, y,
                      ours.at(x, y), reference.at(x, y), edge ? " on an edge" : "");
        result.examples.push_back(text);
      }
    }
  }
  return result;
}

// Ours, the reference and a map of the differences side by side, enlarged: in the map grey is
// agreement, yellow a difference on an edge, red one off the edges.
std::filesystem::path writeSideBySide(const std::string& name, const Image& ours,
                                      const Image& reference) {
  constexpr int scale = 4;
  constexpr int gap = 2;
  const int panelWidth = reference.width * scale;
  const int width = panelWidth * 3 + gap * 2;
  const int height = reference.height * scale;
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3, 255);
  auto put = [&](int panel, int x, int y, std::uint32_t colour) {
    for (int dy = 0; dy < scale; ++dy) {
      for (int dx = 0; dx < scale; ++dx) {
        const int px = panel * (panelWidth + gap) + x * scale + dx;
        unsigned char* p = &rgb[(static_cast<std::size_t>(y * scale + dy) * width + px) * 3];
        p[0] = static_cast<unsigned char>(colour >> 16);
        p[1] = static_cast<unsigned char>(colour >> 8);
        p[2] = static_cast<unsigned char>(colour);
      }
    }
  };
  for (int y = 0; y < reference.height; ++y) {
    for (int x = 0; x < reference.width; ++x) {
      put(0, x, y, ours.at(x, y));
      put(1, x, y, reference.at(x, y));
      const bool same = ours.at(x, y) == reference.at(x, y);
      put(2, x, y, same ? 0x404040u : onEdge(ours, reference, x, y) ? 0xFFD000u : 0xFF0000u);
    }
  }
  std::filesystem::create_directories(failureFolder());
  const std::filesystem::path path = failureFolder() / (name + ".ppm");
  std::ofstream file(path, std::ios::binary);
  file << "P6\n" << width << ' ' << height << "\n255\n";
  file.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  return path;
}

class Conformance : public testing::TestWithParam<ConformanceCase> {};

TEST_P(Conformance, MatchesTheReferenceGdi) {
  const ConformanceCase& c = GetParam();
  ASSERT_FALSE(referenceFolder().empty())
      << "ZOF_REFERENCE_DIR is not set; ctest sets it to where run-reference.sh draws";
  std::string problem;
  const Image reference = readReference(c, problem);
  ASSERT_TRUE(problem.empty()) << problem;

  const Rendering ours = renderOurs(c);
  EXPECT_EQ(ours.afterDraw, ours.beforeDraw) << "the case's drawing left objects alive or "
                                                "deleted ones it did not create";
  EXPECT_EQ(ours.afterSurface, ours.beforeSurface) << "the surface was not fully released";
  ASSERT_EQ(ours.image.pixels.size(), reference.pixels.size()) << "no view of our surface";

  const Comparison result = compare(ours.image, reference, c.exact);
  std::printf("%s: identical %d/%d (%.1f%%), differing pixels %d, of which on shape edges %d\n",
              c.name, result.total - result.differing, result.total,
              100.0 * (result.total - result.differing) / result.total, result.differing,
              result.onEdges);
  std::fflush(stdout);

  const bool failed = c.exact ? result.differing > 0 : result.differing > result.onEdges;
  if (failed) {
    std::ostringstream message;
    message << (c.exact ? "an exact case differs from the reference"
                        : "differences off the shapes' edges")
            << "; ours | reference | differences: " << writeSideBySide(c.name, ours.image, reference)
                                                            .string();
    for (const std::string& example : result.examples) message << "\n  " << example;
    ADD_FAILURE() << message.str();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Conformance,
                         testing::ValuesIn(conformanceCases().begin(), conformanceCases().end()),
                         [](const testing::TestParamInfo<ConformanceCase>& info) {
                           return std::string(info.param.name);
                         });

// A reference program built from another version of the table would leave pictures that match
// nothing, or none at all for new cases; its list of cases must be ours.
TEST(ConformanceReference, DrewExactlyOurTable) {
  ASSERT_FALSE(referenceFolder().empty()) << "ZOF_REFERENCE_DIR is not set";
  std::ifstream list(referenceFolder() / "cases.txt");
  ASSERT_TRUE(list) << "no " << (referenceFolder() / "cases.txt").string();
  std::map<std::string, std::pair<int, int>> listed;
  std::string name;
  int width = 0, height = 0;
  while (list >> name >> width >> height) listed[name] = {width, height};
  std::map<std::string, std::pair<int, int>> ours;
  for (const ConformanceCase& c : conformanceCases()) ours[c.name] = {c.width, c.height};
  EXPECT_EQ(listed, ours) << "rebuild the Windows target's zof-gdi-reference";
}

}  // namespace
