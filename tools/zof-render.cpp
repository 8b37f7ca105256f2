// zof-render: renders the saver's frames without a display, to PNG files, an animated GIF, or
// frame times. The stage draws into a window in memory of the given size, which stands for the
// whole screen.
#include <gif_lib.h>
#include <png.h>
#include <stdlib.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/soft/gdi_inspect.h"
#include "platform/win.h"
#include "saver/CSaverStage.h"
#include "settings/CSaverSettings.h"

namespace {

namespace fs = std::filesystem;

const char* const usage =
    "usage: zof-render [--size WxH] [--frames N] [--seed S] [--ini FILE] [--set KEY=VALUE]...\n"
    "                  [--out DIR] [--every K] [--gif FILE] [--bench]\n"
    "  --size WxH      screen size in pixels (default 1024x768)\n"
    "  --frames N      frames to render (default 100)\n"
    "  --seed S        seed of the random source (default the current time)\n"
    "  --ini FILE      settings from FILE instead of the saver's KivScrSvr.ini\n"
    "  --set KEY=VALUE override one setting: LineNum, LineDist, CircleNum, BackType, StarSpeed,\n"
    "                  StarNum, FireSpeed, GStarSpeed, GStarNum\n"
    "  --out DIR       write DIR/frame-00000.png, ... for every K-th frame\n"
    "  --every K       with --out, keep frames 0, K, 2K, ... (default 1)\n"
    "  --gif FILE      write every frame to an animated GIF at 20 frames a second\n"
    "  --bench         print frames=N median_ms=X p95_ms=Y max_ms=Z for RenderFrame\n";

struct Override {
  int CSaverSettings::*field;
  int value;
};

struct Options {
  int width = 1024;
  int height = 768;
  long frames = 100;
  std::optional<unsigned> seed;
  std::optional<std::string> ini;
  std::vector<Override> overrides;
  std::optional<std::string> out;
  long every = 1;
  std::optional<std::string> gif;
  bool bench = false;
};

[[noreturn]] void badArguments(const std::string& message) {
  std::fprintf(stderr, "zof-render: %s (see --help)\n", message.c_str());
  std::exit(2);
}

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "zof-render: %s\n", message.c_str());
  std::exit(1);
}

// The whole text as a decimal number within [low, high].
std::optional<long long> parseNumber(std::string_view text, long long low, long long high) {
  if (text.empty()) return std::nullopt;
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(copy.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < low || value > high) return std::nullopt;
  return value;
}

long long numberArgument(const std::string& option, std::string_view text, long long low,
                         long long high) {
  const auto value = parseNumber(text, low, high);
  if (!value)
    badArguments(option + " takes a number from " + std::to_string(low) + " to " +
                 std::to_string(high) + ", not '" + std::string(text) + "'");
  return *value;
}

// One surface holds width * height pixels; this keeps that within memory and int arithmetic.
constexpr long long largestSide = 16384;

Options parseArguments(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--help") {
      std::fputs(usage, stdout);
      std::exit(0);
    }
    if (option == "--bench") {
      options.bench = true;
      continue;
    }
    static const std::string_view valued[] = {"--size", "--frames", "--seed", "--ini",
                                               "--set",  "--out",    "--every", "--gif"};
    if (std::ranges::find(valued, option) == std::end(valued))
      badArguments("unknown argument: " + option);
    if (i + 1 >= argc) badArguments(option + " needs a value");
    const std::string value = argv[++i];
    if (option == "--size") {
      const auto x = value.find('x');
      if (x == std::string::npos) badArguments("--size takes WxH, not '" + value + "'");
      options.width = static_cast<int>(numberArgument(option, value.substr(0, x), 1, largestSide));
      options.height = static_cast<int>(numberArgument(option, value.substr(x + 1), 1, largestSide));
    } else if (option == "--frames") {
      options.frames = static_cast<long>(numberArgument(option, value, 1, 100000000));
    } else if (option == "--seed") {
      options.seed = static_cast<unsigned>(
          numberArgument(option, value, 0, std::numeric_limits<std::uint32_t>::max()));
    } else if (option == "--ini") {
      options.ini = value;
    } else if (option == "--set") {
      const auto equals = value.find('=');
      const std::string key = value.substr(0, equals);
      const auto setting = std::ranges::find_if(
          CSaverSettings::keys, [&](const CSaverSettings::Key& s) { return strcasecmp(s.name, key.c_str()) == 0; });
      if (equals == std::string::npos || setting == std::end(CSaverSettings::keys))
        badArguments("--set takes KEY=VALUE with one of the nine setting keys, not '" + value + "'");
      const int number = static_cast<int>(numberArgument(
          "--set " + key, std::string_view(value).substr(equals + 1),
          std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
      options.overrides.push_back({setting->field, number});
    } else if (option == "--out") {
      options.out = value;
    } else if (option == "--every") {
      options.every = static_cast<long>(numberArgument(option, value, 1, 100000000));
    } else if (option == "--gif") {
      options.gif = value;
    }
  }
  return options;
}

// The profile functions find the file by its name, KivScrSvr.ini, in the configuration folder.
// A file of that name is read where it is; any other is read from a copy of that name in a
// temporary folder, removed right after.
CSaverSettings loadSettings(const std::optional<std::string>& ini) {
  CSaverSettings settings;
  if (!ini) {
    settings.Load();
    return settings;
  }
  const fs::path file = fs::absolute(*ini);
  if (!fs::is_regular_file(file)) badArguments("--ini: no such file: " + *ini);
  if (file.filename() == "KivScrSvr.ini") {
    setenv("ZOF_CONFIG_DIR", file.parent_path().c_str(), 1);
    settings.Load();
    return settings;
  }
  std::string folder = (fs::temp_directory_path() / "zof-render-XXXXXX").string();
  if (!mkdtemp(folder.data())) fail("cannot make a temporary folder for --ini");
  std::error_code error;
  fs::copy_file(file, fs::path(folder) / "KivScrSvr.ini", error);
  if (error) fail("cannot copy " + *ini + ": " + error.message());
  setenv("ZOF_CONFIG_DIR", folder.c_str(), 1);
  settings.Load();
  fs::remove_all(folder, error);
  return settings;
}

void writePng(const fs::path& file, const PixelView& view, std::vector<png_byte>& rgb) {
  rgb.resize(static_cast<std::size_t>(view.width) * view.height * 3);
  png_byte* byte = rgb.data();
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      const std::uint32_t pixel = view.at(x, y);
      *byte++ = static_cast<png_byte>(pixel >> 16);
      *byte++ = static_cast<png_byte>(pixel >> 8);
      *byte++ = static_cast<png_byte>(pixel);
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(view.width);
  image.height = static_cast<png_uint_32>(view.height);
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, file.c_str(), 0, rgb.data(), 0, nullptr))
    fail("cannot write " + file.string() + ": " + image.message);
}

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

class GifWriter {
 public:
  GifWriter(const std::string& file, int width, int height) : name(file), row(width) {
    int error = 0;
    gif = EGifOpenFileName(file.c_str(), false, &error);
    if (!gif) fail("cannot write " + file + ": " + GifErrorString(error));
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
    EGifSetGifVersion(gif, true);
    check(EGifPutScreenDesc(gif, width, height, 8, 0, map));
    GifFreeMapObject(map);
    // Loop for ever, as the saver does.
    static const GifByteType netscape[] = "NETSCAPE2.0";
    static const GifByteType loop[] = {1, 0, 0};
    check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE));
    check(EGifPutExtensionBlock(gif, 11, netscape));
    check(EGifPutExtensionBlock(gif, 3, loop));
    check(EGifPutExtensionTrailer(gif));
  }
  ~GifWriter() {
    int error = 0;
    if (EGifCloseFile(gif, &error) != GIF_OK)
      fail("cannot write " + name + ": " + GifErrorString(error));
  }
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  void add(const PixelView& view) {
    // 5/100 s per frame: the saver's 20 frames a second.
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.DelayTime = 5;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension));
    check(EGifPutImageDesc(gif, 0, 0, view.width, view.height, false, nullptr));
    for (int y = 0; y < view.height; ++y) {
      for (int x = 0; x < view.width; ++x) row[x] = cubeIndex(view.at(x, y));
      check(EGifPutLine(gif, row.data(), view.width));
    }
  }

 private:
  void check(int result) {
    if (result != GIF_OK) fail("cannot write " + name + ": " + GifErrorString(gif->Error));
  }

  std::string name;
  GifFileType* gif = nullptr;
  std::vector<GifByteType> row;
};

// Nearest rank: the smallest time that at least `fraction` of the frames do not exceed.
double percentile(const std::vector<double>& sorted, double fraction) {
  const auto rank = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size()) + 0.999999);
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parseArguments(argc, argv);

  CSaverSettings settings = loadSettings(options.ini);
  for (const Override& o : options.overrides) settings.*o.field = o.value;

  if (options.out) {
    std::error_code error;
    fs::create_directories(*options.out, error);
    if (error) fail("cannot make " + *options.out + ": " + error.message());
  }

  const unsigned seed = options.seed.value_or(static_cast<unsigned>(std::time(nullptr)));
  setScreenSize(options.width, options.height);
  const HWND window = createMemoryWindow(options.width, options.height);
  // The saver seeds its user-interface thread before building the stage and its render thread
  // before the first frame; here one thread does both, with the same seed.
  seedRandom(seed);
  {
    CSaverStage stage(options.width, options.height, window);
    stage.ApplySettings(settings);
    seedRandom(seed);

    std::optional<GifWriter> gif;
    if (options.gif) gif.emplace(*options.gif, options.width, options.height);
    std::vector<double> milliseconds;
    milliseconds.reserve(static_cast<std::size_t>(options.frames));
    std::vector<png_byte> rgb;
    char name[32];

    for (long frame = 0; frame < options.frames; ++frame) {
      const auto start = std::chrono::steady_clock::now();
      stage.RenderFrame();
      const auto end = std::chrono::steady_clock::now();
      milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());

      const PixelView view = viewWindow(window);
      if (options.out && frame % options.every == 0) {
        std::snprintf(name, sizeof name, "frame-%05ld.png", frame);
        writePng(fs::path(*options.out) / name, view, rgb);
      }
      if (gif) gif->add(view);
    }

    if (options.bench) {
      std::ranges::sort(milliseconds);
      std::printf("frames=%ld median_ms=%.3f p95_ms=%.3f max_ms=%.3f\n", options.frames,
                  percentile(milliseconds, 0.5), percentile(milliseconds, 0.95),
                  milliseconds.back());
    }
  }
  destroyMemoryWindow(window);
  return 0;
}
