// Writes the saver's bitmaps and its icon into the folder named by the one argument; with
// --icons, the chick as the PNG icons of Linux desktops, in the folders of the hicolor theme.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "tools/pictures/files.h"
#include "tools/pictures/pictures.h"

namespace {

// The sizes that desktops look up in a theme's apps folders.
constexpr int iconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

void writeIcons(const std::filesystem::path& theme) {
  for (const int size : iconSizes) {
    const std::filesystem::path folder =
        theme / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::filesystem::create_directories(folder);
    writePng(folder / "zof.png", drawChick(ChickPose::eyeOpen, size));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool icons = argc == 3 && std::string(argv[1]) == "--icons";
  if (argc != 2 && !icons) {
    std::cerr << "usage: zof-pictures FOLDER\n"
                 "       zof-pictures --icons THEME_FOLDER\n";
    return 2;
  }
  try {
    if (icons) {
      writeIcons(argv[2]);
      return 0;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    // Only the first bonfire frame declares its colour count; the loader takes 16 either way.
    writeBmp(folder / "bonfire-bright.bmp", drawBonfire(FlameShade::bright), 4, true);
    writeBmp(folder / "bonfire-medium.bmp", drawBonfire(FlameShade::medium), 4, false);
    writeBmp(folder / "bonfire-dark.bmp", drawBonfire(FlameShade::dark), 4, false);
    writeBmp(folder / "chick-1.bmp", drawChick(ChickPose::eyeOpen), 4, false);
    writeBmp(folder / "chick-2.bmp", drawChick(ChickPose::eyeClosed), 4, false);
    writeBmp(folder / "chick-3.bmp", drawChick(ChickPose::stepping), 4, false);
    writeBmp(folder / "chick-4.bmp", drawChick(ChickPose::tuftCurled), 4, false);
    writeBmp(folder / "wall.bmp", drawWall(), 8, false);
    writeBmp(folder / "planet.bmp", drawPlanet(), 8, false);
    writeBmp(folder / "visitor.bmp", drawVisitor(), 8, false);
    writeIcon(folder / "zof.ico", {drawChick(ChickPose::eyeOpen, 16),
                                   drawChick(ChickPose::eyeOpen, 32),
                                   drawChick(ChickPose::eyeOpen, 48)});
  } catch (const std::exception& error) {
    std::cerr << "zof-pictures: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
