// zof-render on the software GDI: a window in memory, frames read straight from the back
// buffer's surface, PNG files and animated GIFs.
#include <fcntl.h>
#include <gif_lib.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/soft/screen.h"
#include "saver/CSaverStage.h"
#include "settings/CSaverSettings.h"
#include "tools/RenderTarget.h"

namespace fs = std::filesystem;

HWND openRenderWindow(int width, int height) {
  setScreenSize(width, height);
  return createMemoryWindow(width, height);
}

void closeRenderWindow(HWND window) { destroyMemoryWindow(window); }

struct FrameReader::State {
  const CSaverStage& stage;
  FramePixels frame;
};

FrameReader::FrameReader(const CSaverStage& stage) : state(new State{stage, {}}) {}
FrameReader::~FrameReader() = default;

const FramePixels& FrameReader::read() {
  const PixelView view = viewBitmap(state->stage.backBitmap);
  FramePixels& frame = state->frame;
  frame.width = view.width;
  frame.height = view.height;
  frame.pixels.resize(static_cast<std::size_t>(view.width) * view.height);
  for (int y = 0; y < view.height; ++y)
    std::copy_n(view.pixels + static_cast<std::size_t>(y) * view.stride, view.width,
                frame.pixels.begin() + static_cast<std::ptrdiff_t>(y) * view.width);
  return frame;
}

const char* const frameExtension = "png";

void writeFrame(const std::string& file, const FramePixels& frame) {
  std::vector<png_byte> rgb(static_cast<std::size_t>(frame.width) * frame.height * 3);
  png_byte* byte = rgb.data();
  for (const std::uint32_t pixel : frame.pixels) {
    *byte++ = static_cast<png_byte>(pixel >> 16);
    *byte++ = static_cast<png_byte>(pixel >> 8);
    *byte++ = static_cast<png_byte>(pixel);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, file.c_str(), 0, rgb.data(), 0, nullptr))
    fail("cannot write " + file + ": " + image.message);
}

const char* const iniUnavailable = nullptr;
const char* const gifUnavailable = nullptr;

// The profile functions find the file by its name, KivScrSvr.ini, in the configuration folder.
// A file of that name is read where it is; any other is read from a copy of that name in a
// temporary folder, removed right after.
void loadSettingsFile(const std::string& name, CSaverSettings& settings) {
  const fs::path file = fs::absolute(name);
  if (file.filename() == "KivScrSvr.ini") {
    setenv("ZOF_CONFIG_DIR", file.parent_path().c_str(), 1);
    settings.Load();
    return;
  }
  std::string folder = (fs::temp_directory_path() / "zof-render-XXXXXX").string();
  if (!mkdtemp(folder.data())) fail("cannot make a temporary folder for --ini");
  std::error_code error;
  fs::copy_file(file, fs::path(folder) / "KivScrSvr.ini", error);
  if (error) fail("cannot copy " + name + ": " + error.message());
  setenv("ZOF_CONFIG_DIR", folder.c_str(), 1);
  settings.Load();
  fs::remove_all(folder, error);
}

namespace {

// GIF frames use one fixed palette, a cube of 6 red, 7 green and 6 blue levels (252 colours):
// no per-frame quantising, and black, which most of every frame is, stays exact. Green gets the
// extra level because the eye tells greens apart best.
constexpr int redLevels = 6;
constexpr int greenLevels = 7;
constexpr int blueLevels = 6;

int nearestLevel(int value, int levels) { return (value * (levels - 1) + 127) / 255; }

GifByteType cubeIndex(std::uint32_t pixel) {
  const int r = nearestLevel((pixel >> 16) & 0xFF, redLevels);
  const int g = nearestLevel((pixel >> 8) & 0xFF, greenLevels);
  const int b = nearestLevel(pixel & 0xFF, blueLevels);
  return static_cast<GifByteType>((r * greenLevels + g) * blueLevels + b);
}

}  // namespace

struct GifWriter::State {
  std::string name;
  GifFileType* gif = nullptr;
  std::vector<GifByteType> row;

  void check(int result) {
    if (result != GIF_OK) fail("cannot write " + name + ": " + GifErrorString(gif->Error));
  }
};

GifWriter::GifWriter(const std::string& file, int width, int height)
    : state(new State{file, nullptr, std::vector<GifByteType>(static_cast<std::size_t>(width))}) {
  // Opened here rather than by giflib, which creates its files with mode 0600: the animation is
  // made with the umask's mode, as the PNG frames are.
  const int handle = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (handle < 0) fail("cannot write " + file + ": " + std::strerror(errno));
  int error = 0;
  state->gif = EGifOpenFileHandle(handle, &error);
  if (!state->gif) {
    close(handle);
    fail("cannot write " + file + ": " + GifErrorString(error));
  }
  std::vector<GifColorType> colours(256, GifColorType{0, 0, 0});
  for (int r = 0; r < redLevels; ++r)
    for (int g = 0; g < greenLevels; ++g)
      for (int b = 0; b < blueLevels; ++b)
        colours[(r * greenLevels + g) * blueLevels + b] = {
            static_cast<GifByteType>(r * 255 / (redLevels - 1)),
            static_cast<GifByteType>(g * 255 / (greenLevels - 1)),
            static_cast<GifByteType>(b * 255 / (blueLevels - 1))};
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  // Frame delays and looping need GIF89a.
  EGifSetGifVersion(state->gif, true);
  state->check(EGifPutScreenDesc(state->gif, width, height, 8, 0, map));
  GifFreeMapObject(map);
  // Loop for ever, as the saver does.
  static const GifByteType netscape[] = "NETSCAPE2.0";
  static const GifByteType loop[] = {1, 0, 0};
  state->check(EGifPutExtensionLeader(state->gif, APPLICATION_EXT_FUNC_CODE));
  state->check(EGifPutExtensionBlock(state->gif, 11, netscape));
  state->check(EGifPutExtensionBlock(state->gif, 3, loop));
  state->check(EGifPutExtensionTrailer(state->gif));
}

GifWriter::~GifWriter() {
  int error = 0;
  if (EGifCloseFile(state->gif, &error) != GIF_OK)
    fail("cannot write " + state->name + ": " + GifErrorString(error));
}

void GifWriter::add(const FramePixels& frame) {
  // 5/100 s per frame: the saver's 20 frames a second.
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSAL_UNSPECIFIED;
  control.DelayTime = 5;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const size_t length = EGifGCBToExtension(&control, extension);
  state->check(
      EGifPutExtension(state->gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension));
  state->check(EGifPutImageDesc(state->gif, 0, 0, frame.width, frame.height, false, nullptr));
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) state->row[x] = cubeIndex(frame.at(x, y));
    state->check(EGifPutLine(state->gif, state->row.data(), frame.width));
  }
}
