/*
 * Writes canvases as BMP, icon and PNG files. The first two are assembled in memory, byte by byte
 * in little-endian order, and saved in one go, while PNG rows are handed to libpng. The canvas's
 * background index becomes transparent in icons and PNGs, but in a BMP it stays an ordinary
 * palette index. Failures to write are reported as exceptions.
 */
#include "tools/pictures/files.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

// Wider values are split low half first, so u32(0x01020304) appends 04 03 02 01 whatever the byte
// order of the machine.
class Bytes {
 public:
  void u8(unsigned value) { data.push_back(static_cast<char>(value & 0xFF)); }
  void u16(unsigned value) { u8(value), u8(value >> 8); }
  void u32(std::uint32_t value) { u16(value & 0xFFFF), u16(value >> 16); }
  std::string data;
};

// Rows of a DIB are padded to whole 32-bit words.
int rowBytes(int width, int bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

// Both BMP files and icon images start their bitmap with this 40-byte header. The height is
// written as a positive number, which means bottom-up rows, so callers must emit the last row
// first.
void infoHeader(Bytes& out, int width, int height, int bitsPerPixel, std::uint32_t imageSize,
                std::uint32_t coloursUsed) {
  out.u32(40);
  out.u32(width);
  out.u32(height);
  out.u16(1);
  out.u16(bitsPerPixel);
  out.u32(0);  // BI_RGB
  out.u32(imageSize);
  out.u32(2835);  // 72 dots per inch, as paint programs write it
  out.u32(2835);
  // Zero stands for the full palette of the depth, so with 4 bits per pixel 0 and 16 describe the
  // same table.
  out.u32(coloursUsed);
  out.u32(0);
}

void save(const std::filesystem::path& path, const std::string& data) {
  std::ofstream file(path, std::ios::binary);
  file.write(data.data(), static_cast<std::streamsize>(data.size()));
  // A stream that failed to open stays failed through the write, so this one test catches that
  // case too.
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

void writeBmp(const std::filesystem::path& path, const Canvas& canvas, int bitsPerPixel,
              bool declareColoursUsed) {
  const std::uint32_t entries = 1u << bitsPerPixel;
  // The table must fill the depth exactly: 16 colours for 4 bits, 256 for 8. The pixel loop below
  // packs these two depths.
  if (canvas.palette.size() != entries) throw std::logic_error("palette does not fit the depth");
  // A width of 185 at 4 bits needs 92.5 bytes, which becomes (740 + 31) / 32 * 4 = 96.
  const int stride = rowBytes(canvas.width, bitsPerPixel);
  const std::uint32_t imageSize = static_cast<std::uint32_t>(stride) * canvas.height;
  // File header, info header and palette come before the pixels; with 16 colours they start at
  // byte 118.
  const std::uint32_t offset = 14 + 40 + 4 * entries;

  Bytes out;
  out.u8('B'), out.u8('M');
  out.u32(offset + imageSize);
  out.u32(0);
  out.u32(offset);
  infoHeader(out, canvas.width, canvas.height, bitsPerPixel, imageSize,
             declareColoursUsed ? entries : 0);
  // Palette entries are stored blue first, with a fourth byte that is zero.
  for (const Rgb& c : canvas.palette) out.u8(c.blue), out.u8(c.green), out.u8(c.red), out.u8(0);
  for (int y = canvas.height - 1; y >= 0; --y) {
    std::string row(stride, '\0');
    for (int x = 0; x < canvas.width; ++x) {
      unsigned index = canvas.at(x, y);
      // At 4 bits, neighbouring indices 3 and 10 share the byte 0x3A. The row starts zeroed, so
      // each nibble can be merged in with an OR.
      if (bitsPerPixel == 8) {
        row[x] = static_cast<char>(index);
      } else {
        // The first of two pixels is the byte's high nibble.
        row[x / 2] = static_cast<char>(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
      }
    }
    out.data += row;
  }
  save(path, out.data);
}

void writeIcon(const std::filesystem::path& path, const std::vector<Canvas>& images) {
  // The bodies are built before anything else because the directory at the front of the file must
  // state each one's size and offset.
  std::vector<std::string> bodies;
  for (const Canvas& canvas : images) {
    // The mask has one bit per pixel, also padded to 32-bit words: a width of 48 takes 8 bytes a
    // row, not 6.
    const int maskStride = rowBytes(canvas.width, 1);
    const std::uint32_t colourSize = 4u * canvas.width * canvas.height;
    Bytes body;
    // An icon image's header counts the colour rows and the mask rows together.
    infoHeader(body, canvas.width, 2 * canvas.height, 32, colourSize + maskStride * canvas.height,
               0);
    for (int y = canvas.height - 1; y >= 0; --y)
      for (int x = 0; x < canvas.width; ++x) {
        const int index = canvas.at(x, y);
        const Rgb& c = canvas.palette[index];
        // Background pixels are written as four zero bytes, so their white does not linger under
        // the zero alpha.
        bool clear = index == canvas.background();
        body.u8(clear ? 0 : c.blue), body.u8(clear ? 0 : c.green), body.u8(clear ? 0 : c.red);
        body.u8(clear ? 0 : 255);
      }
    // In the mask a set bit means transparent, and the leftmost pixel is the highest bit: x = 10
    // sets 0x20 in byte 1. Rows run bottom-up like the colours above.
    for (int y = canvas.height - 1; y >= 0; --y) {
      std::string row(maskStride, '\0');
      for (int x = 0; x < canvas.width; ++x)
        if (canvas.at(x, y) == canvas.background())
          row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
      body.data += row;
    }
    bodies.push_back(body.data);
  }

  Bytes out;
  out.u16(0);
  out.u16(1);  // an icon, not a cursor
  out.u16(static_cast<unsigned>(images.size()));
  // The directory is 6 bytes plus 16 per image, so with three images the first body starts at byte
  // 54.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    // Each side has a single byte. A side of 256 is cut to 0 by u8, which is how the format spells
    // 256.
    out.u8(images[i].width), out.u8(images[i].height);
    out.u8(0), out.u8(0);
    out.u16(1), out.u16(32);
    out.u32(static_cast<std::uint32_t>(bodies[i].size()));
    out.u32(offset);
    offset += static_cast<std::uint32_t>(bodies[i].size());
  }
  // The bodies must follow in directory order, or the offsets computed above would point at the
  // wrong images.
  for (const std::string& body : bodies) out.data += body;
  save(path, out.data);
}

void writePng(const std::filesystem::path& path, const Canvas& canvas) {
  // The pointer closes the file on every way out, including the throws below.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                             std::fclose);
  if (!file) throw std::runtime_error("cannot write " + path.string());
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // This covers both failures, since info stays null when png could not be created.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("cannot start a PNG for " + path.string());
  }
  // The pixels are gathered before setjmp, so that a jump back from libpng does not skip the
  // destructor of a string created after it.
  std::string rows;
  for (int y = 0; y < canvas.height; ++y)
    for (int x = 0; x < canvas.width; ++x) {
      const int index = canvas.at(x, y);
      const Rgb& c = canvas.palette[index];
      const bool clear = index == canvas.background();
      rows += static_cast<char>(clear ? 0 : c.red);
      rows += static_cast<char>(clear ? 0 : c.green);
      rows += static_cast<char>(clear ? 0 : c.blue);
      rows += static_cast<char>(clear ? 0 : 255);
    }
  // With no error handler given, libpng reports an error by jumping back here, where it is turned
  // into an exception. The calls that can fail while writing must therefore come after this point.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("cannot write " + path.string());
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width),
               static_cast<png_uint_32>(canvas.height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // No time or text chunks, so that the same picture always gives the same bytes.
  png_write_info(png, info);
  // PNG rows go top first, unlike the bitmaps above, so y counts upward; each row is 4 * width
  // bytes.
  for (int y = 0; y < canvas.height; ++y)
    png_write_row(png, reinterpret_cast<png_const_bytep>(rows.data() + 4 * y * canvas.width));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Flushing here brings buffered write errors to light, because the result of the later fclose is
  // discarded.
  if (std::fflush(file.get()) != 0) throw std::runtime_error("cannot write " + path.string());
}
