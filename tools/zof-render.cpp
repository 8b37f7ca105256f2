// zof-render: renders the saver's frames without a display, to image files, an animated GIF, or
// frame times. The stage draws on a window that nobody sees, of the given size, which stands for
// the whole screen; what that window is and how frames are written differ by build
// (RenderTarget.h).
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win.h"
#include "saver/CSaverStage.h"
#include "settings/CSaverSettings.h"
#include "settings/SettingsTable.h"
#include "tools/ContactSheet.h"
#include "tools/RenderTarget.h"
#include "zof_version.h"

namespace {

namespace fs = std::filesystem;

const char* const usage =
    "usage: zof-render [--size WxH] [--frames N] [--seed S] [--ini FILE] [--set KEY=VALUE]...\n"
    "                  [SETTING OPTION]... [--out DIR] [--every K] [--gif FILE] [--bench]\n"
    "       zof-render --pictures FILE\n"
    "       zof-render --help | --version\n"
    "  --size WxH      screen size in pixels (default 1024x768)\n"
    "  --frames N      frames to render (default 100)\n"
    "  --seed S        seed of the random source (default the current time)\n"
    "  --ini FILE      settings from FILE instead of the saver's KivScrSvr.ini\n"
    "  --set KEY=VALUE override one setting by its key in the file, e.g. BackType=2\n"
    "  --out DIR       write DIR/frame-00000.png (.bmp on Windows), ... for every K-th frame\n"
    "  --every K       with --out, keep frames 0, K, 2K, ... (default 1)\n"
    "  --gif FILE      write every frame to an animated GIF at 20 frames a second\n"
    "  --bench         print frames=N median_ms=X p95_ms=Y max_ms=Z for RenderFrame\n"
    "  --pictures FILE write the program's ten pictures, as the saver draws them, to FILE\n"
    "  --help          print this text\n"
    "  --version       print the program's name and version\n"
    "setting options, each as --set with the key it names (the last one for a key wins):\n";

// The usage, with the settings' options as the table has them.
std::string usageText() { return usage + settingOptionsUsage(); }

// One assignment to a settings field, held as a member pointer so that --set and the setting
// options can share a single list in command-line order.
struct Override {
  int CSaverSettings::*field;
  int value;
};

// What the command line asks for. An empty optional means the option was not given, which for the
// seed means the current time and for the settings the saver's own file.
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
  std::optional<std::string> pictures;
};

// Bad arguments end with status 2, while fail() ends with 1. Callers rely on this not returning:
// numberArgument reads its optional right after the check.
[[noreturn]] void badArguments(const std::string& message) {
  std::fprintf(stderr, "zof-render: %s (see --help)\n", message.c_str());
  std::exit(2);
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// The whole text as a decimal number within [low, high].
std::optional<long long> parseNumber(std::string_view text, long long low, long long high) {
  // Without this test an empty text would pass as 0, since strtoll would stop at once on the
  // terminating zero.
  if (text.empty()) return std::nullopt;
  // strtoll needs a terminating zero, which a string_view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old error would
  // otherwise refuse a good number.
  errno = 0;
  const long long value = std::strtoll(copy.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < low || value > high) return std::nullopt;
  return value;
}

// Returns only a number in range; otherwise the program ends with a message such as "--size takes
// a number from 1 to 16384, not '0'".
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
      std::fputs(usageText().c_str(), stdout);
      std::exit(0);
    }
    if (option == "--version") std::exit(std::puts("zof-render " ZOF_VERSION) < 0);
    if (option == "--bench") {
      options.bench = true;
      continue;
    }
    static const std::string_view valued[] = {"--size", "--frames", "--seed", "--ini",
                                               "--set",  "--out",    "--every", "--gif",
                                               "--pictures"};
    const Setting* setting = findSettingOption(option);
    if (!setting && std::find(std::begin(valued), std::end(valued), option) == std::end(valued))
      badArguments("unknown argument: " + option);
    if (i + 1 >= argc) badArguments(option + " needs a value");
    const std::string value = argv[++i];
    if (setting) {
      // Read into a record of its own, so that a bad value is refused here, and the value is
      // applied over the settings file in its place among the --set overrides.
      CSaverSettings parsed;
      if (const auto error = applySettingOption(option, value, parsed)) badArguments(*error);
      options.overrides.push_back({setting->field, parsed.*setting->field});
    } else if (option == "--size") {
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
      if (iniUnavailable) badArguments(iniUnavailable);
      options.ini = value;
    } else if (option == "--set") {
      const auto equals = value.find('=');
      const std::string key = value.substr(0, equals);
      const auto table = settingsTable();
      const auto keyed = std::find_if(table.begin(), table.end(), [&](const Setting& s) {
        return sameIgnoringCase(s.key, key);
      });
      if (equals == std::string::npos || keyed == table.end())
        badArguments("--set takes KEY=VALUE with one of the nine setting keys, not '" + value + "'");
      const int number = static_cast<int>(numberArgument(
          "--set " + key, std::string_view(value).substr(equals + 1),
          std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
      options.overrides.push_back({keyed->field, number});
    } else if (option == "--out") {
      options.out = value;
    } else if (option == "--every") {
      options.every = static_cast<long>(numberArgument(option, value, 1, 100000000));
    } else if (option == "--gif") {
      if (gifUnavailable) badArguments(gifUnavailable);
      options.gif = value;
    } else if (option == "--pictures") {
      options.pictures = value;
    }
  }
  return options;
}

CSaverSettings loadSettings(const std::optional<std::string>& ini) {
  CSaverSettings settings;
  if (!ini) {
    settings.Load();
    return settings;
  }
  // A folder is refused as well as a missing file, and both count as bad arguments.
  if (!fs::is_regular_file(fs::absolute(*ini))) badArguments("--ini: no such file: " + *ini);
  loadSettingsFile(*ini, settings);
  return settings;
}

// Nearest rank: the smallest time that at least `fraction` of the frames do not exceed.
double percentile(const std::vector<double>& sorted, double fraction) {
  // Adding just under 1 and truncating rounds up but leaves whole numbers alone: 0.95 of 10 frames
  // gives 9.5 and rank 10, while 0.5 gives 5.0 and rank 5, the lower of the two middle times. The
  // list must be sorted and not empty.
  const auto rank = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size()) + 0.999999);
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

// Outside the unnamed namespace, so other source files can call it too.
void fail(const std::string& message) {
  std::fprintf(stderr, "zof-render: %s\n", message.c_str());
  std::exit(1);
}

namespace {

// A size that --size allows may be more than the machine can hold; then nothing is drawn, timed
// or written.
[[noreturn]] void failForMemory(const Options& options) {
  fail("not enough memory for a " + std::to_string(options.width) + " x " +
       std::to_string(options.height) + " picture");
}

int render(const Options& options);

}  // namespace

int main(int argc, char** argv) {
  const Options options = parseArguments(argc, argv);
  // The stage reports surfaces it could not make; the frames' copies and files throw.
  try {
    return render(options);
  } catch (const std::bad_alloc&) {
    failForMemory(options);
  }
}

namespace {

int render(const Options& options) {

  if (options.pictures) {
    writeContactSheet(*options.pictures);
    return 0;
  }
  CSaverSettings settings = loadSettings(options.ini);
  for (const Override& o : options.overrides) settings.*o.field = o.value;

  if (options.out) {
    std::error_code error;
    fs::create_directories(*options.out, error);
    if (error) fail("cannot make " + *options.out + ": " + error.message());
  }

  const unsigned seed = options.seed.value_or(static_cast<unsigned>(std::time(nullptr)));
  const HWND window = openRenderWindow(options.width, options.height);
  // The saver seeds its user-interface thread before building the stage and its render thread
  // before the first frame; here one thread does both, with the same seed.
  seedRandom(seed);
  {
    CSaverStage stage(options.width, options.height, window);
    if (!stage.HasSurfaces()) failForMemory(options);
    stage.ApplySettings(settings);
    seedRandom(seed);

    std::optional<GifWriter> gif;
    if (options.gif) gif.emplace(*options.gif, options.width, options.height);
    std::vector<double> milliseconds;
    milliseconds.reserve(static_cast<std::size_t>(options.frames));
    FrameReader reader(stage);
    char name[32];

    for (long frame = 0; frame < options.frames; ++frame) {
      const auto start = std::chrono::steady_clock::now();
      stage.RenderFrame();
      const auto end = std::chrono::steady_clock::now();
      milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());

      if (!options.out && !gif) continue;
      const FramePixels& pixels = reader.read();
      if (options.out && frame % options.every == 0) {
        std::snprintf(name, sizeof name, "frame-%05ld.%s", frame, frameExtension);
        writeFrame((fs::path(*options.out) / name).string(), pixels);
      }
      if (gif) gif->add(pixels);
    }

    if (options.bench) {
      std::sort(milliseconds.begin(), milliseconds.end());
      std::printf("frames=%ld median_ms=%.3f p95_ms=%.3f max_ms=%.3f\n", options.frames,
                  percentile(milliseconds, 0.5), percentile(milliseconds, 0.95),
                  milliseconds.back());
    }
  }
  closeRenderWindow(window);
  return 0;
}

}  // namespace
