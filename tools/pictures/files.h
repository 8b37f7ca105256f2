// Writes pictures in the two file formats the resource script takes, BMP and ICO, and as PNG for
// the icons that Linux desktops show.
#pragma once

#include <filesystem>
#include <vector>

#include "tools/pictures/canvas.h"

// A packed, uncompressed, bottom-up BMP with the 40-byte header and the canvas's full palette.
// `declareColoursUsed` writes the palette's length into biClrUsed instead of 0.
void writeBmp(const std::filesystem::path& path, const Canvas& canvas, int bitsPerPixel,
              bool declareColoursUsed);

// An icon with one 32-bit image (alpha from the background) and its AND mask per canvas.
void writeIcon(const std::filesystem::path& path, const std::vector<Canvas>& images);

// An 8-bit RGBA PNG in which the background is fully transparent and every other pixel opaque.
void writePng(const std::filesystem::path& path, const Canvas& canvas);
