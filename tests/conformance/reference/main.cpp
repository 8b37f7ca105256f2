// Draws every conformance case with the GDI it runs on (Wine's, under the tests) and writes the
// pixels out, one raw file per case, for the software GDI's tests to compare with.
#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/conformance/cases.h"

namespace {

// Writes <name>.bgra: width x height little-endian 0x00RRGGBB values, rows top-down.
bool drawCase(const ConformanceCase& c, const std::string& path) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = c.width;
  info.bmiHeader.biHeight = -c.height;  // Negative: top-down, the order the file wants.
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP surface = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dc || !surface || !bits) {
    std::fprintf(stderr, "%s: cannot create a %d x %d surface\n", c.name, c.width, c.height);
    return false;
  }
  HGDIOBJ previous = SelectObject(dc, surface);
  fillBackground(dc, c);
  c.draw(dc);
  // Drawing may be batched; the bits are only complete after a flush.
  GdiFlush();

  const auto* pixels = static_cast<std::uint32_t*>(bits);
  const std::size_t count = static_cast<std::size_t>(c.width) * c.height;
  bool written = false;
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    written = true;
    for (std::size_t i = 0; i < count && written; ++i) {
      // The fourth byte is unused in a 32-bit BI_RGB surface and may hold anything.
      const std::uint32_t value = pixels[i] & 0x00FFFFFFu;
      const unsigned char bytes[4] = {static_cast<unsigned char>(value),
                                      static_cast<unsigned char>(value >> 8),
                                      static_cast<unsigned char>(value >> 16), 0};
      written = std::fwrite(bytes, 1, 4, file) == 4;
    }
    written = std::fclose(file) == 0 && written;
  }
  if (!written) std::fprintf(stderr, "%s: cannot write %s\n", c.name, path.c_str());

  SelectObject(dc, previous);
  DeleteObject(surface);
  DeleteDC(dc);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zof-gdi-reference <output folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  // The list lets the comparison notice a reference program built from another table.
  const std::string listPath = folder + "/cases.txt";
  std::FILE* list = std::fopen(listPath.c_str(), "w");
  if (!list) {
    std::fprintf(stderr, "cannot write %s\n", listPath.c_str());
    return 1;
  }
  int failures = 0;
  for (const ConformanceCase& c : conformanceCases()) {
    if (drawCase(c, folder + "/" + c.name + ".bgra")) {
      std::fprintf(list, "%s %d %d\n", c.name, c.width, c.height);
    } else {
      ++failures;
    }
  }
  if (std::fclose(list) != 0) ++failures;
  std::printf("%d cases drawn, %d failed\n", static_cast<int>(conformanceCases().size()) - failures,
              failures);
  return failures ? 1 : 0;
}
