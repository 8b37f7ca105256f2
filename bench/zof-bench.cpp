// zof-bench: how long the stage takes to compose a frame on the software GDI, per background,
// settings and screen size, beside the time of a plain full frame of that size: one memset over
// the back buffer and one memcpy of it to the window, so that every pixel of both is written
// once. Both are measured in the same run, so that each scene's time can be read as a ratio to
// that yardstick on whatever machine runs it. The yardstick knows nothing of the scenes: a frame
// that took it would write the whole screen once and copy it once, and the software GDI's cells
// of one colour let most frames write less than that.
//
// Each iteration renders one whole animation cycle of the background, timing every frame; the
// iteration's time is the median frame of that cycle. The stage lives across the iterations, so
// they continue the animation rather than repeat its start. The random source is seeded as
// zof-render seeds it, so that `zof-render --seed S` draws the same frames.
//
// With --pause MS, each timed frame follows an untimed pause of that many milliseconds, as the
// saver's frames follow their 50: other programs then have the processor, and a frame finds its
// caches and page translations as cold as the saver's do. That is what a running saver costs the
// machine, and back-to-back frames hide it: the same frame takes about twice as long.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/random.h"
#include "platform/soft/screen.h"
#include "platform/win.h"
#include "saver/CSaverStage.h"
#include "settings/CSaverSettings.h"
#include "settings/SettingsTable.h"

namespace {

constexpr unsigned seed = 1;

using Pixel = std::uint32_t;

struct ScreenSize {
  int width;
  int height;
};

struct Background {
  const char* name;
  int backType;
};

struct SettingsChoice {
  const char* name;
  CSaverSettings settings;
};

const ScreenSize sizes[] = {{1024, 768}, {1920, 1080}, {3840, 2160}};
const Background backgrounds[] = {{"shore", 1}, {"space", 2}, {"earth", 3}, {"random", 4}};

std::vector<SettingsChoice> settingsChoices() {
  CSaverSettings largest;
  // The largest counts the dialog accepts; the spacing and the speeds keep their defaults.
  for (const auto count :
       {&CSaverSettings::LineNum, &CSaverSettings::CircleNum, &CSaverSettings::StarNum,
        &CSaverSettings::GStarNum})
    largest.*count = settingOf(count).high;
  return {{"default", CSaverSettings{}}, {"max", largest}};
}

// Nearest rank, as zof-render --bench computes it.
double percentile(std::vector<double> values, double fraction) {
  std::ranges::sort(values);
  const auto rank = static_cast<std::size_t>(fraction * static_cast<double>(values.size()) + 0.999999);
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// One built stage on a memory window of the screen's size, seeded as zof-render seeds it.
struct StageOnWindow {
  HWND window;
  std::unique_ptr<CSaverStage> stage;

  StageOnWindow(ScreenSize size, CSaverSettings settings, int backType) {
    settings.BackType = backType;
    setScreenSize(size.width, size.height);
    window = createMemoryWindow(size.width, size.height);
    seedRandom(seed);
    stage = std::make_unique<CSaverStage>(size.width, size.height, window);
    stage->ApplySettings(settings);
    seedRandom(seed);
  }
  ~StageOnWindow() {
    stage.reset();
    destroyMemoryWindow(window);
  }
  StageOnWindow(const StageOnWindow&) = delete;
  StageOnWindow& operator=(const StageOnWindow&) = delete;
};

// The frames after which every animation of the background has come round: the shore's waves
// restart every 103 frames (phase 0 to 510 in steps of 5), which also covers the bonfire's 40 at
// the slowest; stars fade over 2 x speed + 1 frames. The random pick holds for 501 frames, longer
// than one iteration, so its cycles are those of the background it picked.
int cycleFrames(const CSaverStage& stage, int backType) {
  switch (backType) {
    case 2: return 2 * stage.space.twinkleSpeed + 1;
    case 3: return 2 * stage.earth.twinkleSpeed + 1;
    default: return 103;
  }
}

// What one case measured, for the table printed after the run.
struct Result {
  std::string background;
  std::string settings;
  ScreenSize size{};
  int shown = 0;
  double medianMs = 0;
  double p95Ms = 0;
};

using Results = std::map<std::string, Result>;

std::string sizeName(ScreenSize size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::string caseName(const Background& background, const SettingsChoice& choice, ScreenSize size) {
  return std::string(background.name) + "/" + choice.name + "/" + sizeName(size);
}

// The median plain full frame of each size, in ms.
using FullFrames = std::map<std::string, double>;

// The frames of every iteration, timed one by one, each after `pause`; each iteration reports
// its median.
template <class Frame>
std::vector<double> timeCycles(benchmark::State& state, int frames, std::chrono::milliseconds pause,
                               Frame frame) {
  std::vector<double> all;
  std::vector<double> cycle(static_cast<std::size_t>(frames));
  for (auto _ : state) {
    for (int i = 0; i < frames; ++i) {
      if (pause.count() > 0) std::this_thread::sleep_for(pause);
      const auto start = std::chrono::steady_clock::now();
      frame();
      const auto end = std::chrono::steady_clock::now();
      cycle[static_cast<std::size_t>(i)] = std::chrono::duration<double>(end - start).count();
    }
    state.SetIterationTime(percentile(cycle, 0.5));
    all.insert(all.end(), cycle.begin(), cycle.end());
  }
  return all;
}

// As many frames as the shore's cycle, the longest the scenes are timed over.
constexpr int fullFrameCycle = 103;

void measureFullFrame(benchmark::State& state, ScreenSize size, std::chrono::milliseconds pause,
                      double& medianMs) {
  const std::size_t framePixels = static_cast<std::size_t>(size.width) * size.height;
  std::vector<Pixel> back(framePixels), window(framePixels);
  const std::vector<double> times = timeCycles(state, fullFrameCycle, pause, [&] {
    std::memset(back.data(), 0x3C, framePixels * sizeof(Pixel));
    std::memcpy(window.data(), back.data(), framePixels * sizeof(Pixel));
    benchmark::DoNotOptimize(window.data());
    benchmark::ClobberMemory();
  });
  medianMs = percentile(times, 0.5) * 1e3;
}

// The background a stage shows: its own, or what a random pick makes of it in the first frame.
// The pick is made on a stage of its own, so that the timed stage starts as zof-render's does.
int shownBackground(ScreenSize size, const CSaverSettings& settings, int backType) {
  if (backType >= 1 && backType <= 3) return backType;
  StageOnWindow built(size, settings, backType);
  built.stage->RenderFrame();
  return built.stage->randomPick;
}

void measureComposition(benchmark::State& state, ScreenSize size, const SettingsChoice& choice,
                        const Background& background, std::chrono::milliseconds pause,
                        const double& fullFrameMs, Result& result) {
  const int shown = shownBackground(size, choice.settings, background.backType);
  StageOnWindow built(size, choice.settings, background.backType);
  CSaverStage& stage = *built.stage;
  const std::vector<double> times =
      timeCycles(state, cycleFrames(stage, shown), pause, [&] { stage.RenderFrame(); });
  result.background = background.name;
  result.settings = choice.name;
  result.size = size;
  result.shown = shown;
  result.medianMs = percentile(times, 0.5) * 1e3;
  result.p95Ms = percentile(times, 0.95) * 1e3;
  state.counters["p95_ms"] = result.p95Ms;
  if (fullFrameMs > 0) state.counters["x_full_frame"] = result.medianMs / fullFrameMs;
}

const char* sceneName(int shown) {
  switch (shown) {
    case 1: return "shore";
    case 2: return "space";
    case 3: return "earth";
    default: return "?";
  }
}

void printTable(const Results& results, const FullFrames& fullFrames) {
  std::printf("\n%-14s %-8s %-10s %10s %10s %14s %13s\n", "scene", "settings", "size", "median_ms",
              "p95_ms", "full_frame_ms", "x_full_frame");
  for (const ScreenSize size : sizes) {
    const auto fullFrame = fullFrames.find(sizeName(size));
    const double fullFrameMs = fullFrame == fullFrames.end() ? 0.0 : fullFrame->second;
    for (const SettingsChoice& choice : settingsChoices()) {
      for (const Background& background : backgrounds) {
        const auto found = results.find(caseName(background, choice, size));
        if (found == results.end() || found->second.medianMs == 0) continue;
        const Result& r = found->second;
        std::string scene = r.background;
        if (background.backType == 4) scene += std::string("(") + sceneName(r.shown) + ")";
        std::printf("%-14s %-8s %-10s %10.3f %10.3f %14.3f %13.2f\n", scene.c_str(),
                    r.settings.c_str(), sizeName(size).c_str(), r.medianMs, r.p95Ms, fullFrameMs,
                    fullFrameMs > 0 ? r.medianMs / fullFrameMs : 0.0);
      }
    }
  }
}

// Takes --pause MS out of the arguments, which are otherwise Google Benchmark's.
std::chrono::milliseconds takePause(int& argc, char** argv) {
  std::chrono::milliseconds pause{0};
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) != "--pause") {
      argv[kept++] = argv[i];
      continue;
    }
    char* end = nullptr;
    const long ms = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : -1;
    if (ms < 0 || ms > 10000 || end == argv[i + 1] || *end != '\0') {
      std::fprintf(stderr, "zof-bench: --pause takes milliseconds from 0 to 10000\n");
      std::exit(255);
    }
    pause = std::chrono::milliseconds(ms);
    ++i;
  }
  argc = kept;
  return pause;
}

}  // namespace

int main(int argc, char** argv) {
  const std::chrono::milliseconds pause = takePause(argc, argv);
  // The saver builds one stage in a fresh process, whose surfaces glibc maps anew. Freeing a
  // large block would raise glibc's threshold for that, and the next stage's surfaces would come
  // from the heap instead and draw up to three times slower; a fixed threshold keeps every case
  // as the saver runs.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  Results results;
  FullFrames fullFrames;
  const std::vector<SettingsChoice> choices = settingsChoices();
  for (const ScreenSize size : sizes) {
    // More iterations where frames are quick: about the same time for every size.
    const int iterations = size.width <= 1024 ? 8 : size.width <= 1920 ? 4 : 2;
    // The full frame first, so that each composition can report its ratio to it.
    double& fullFrameMs = fullFrames[sizeName(size)];
    benchmark::RegisterBenchmark(("full-frame/" + sizeName(size)).c_str(),
                                 [=, &fullFrameMs](benchmark::State& state) {
                                   measureFullFrame(state, size, pause, fullFrameMs);
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations);
    for (const SettingsChoice& choice : choices) {
      for (const Background& background : backgrounds) {
        const std::string name = caseName(background, choice, size);
        Result& result = results[name];
        benchmark::RegisterBenchmark(("compose/" + name).c_str(),
                                     [=, &result, &fullFrameMs](benchmark::State& state) {
                                       measureComposition(state, size, choice, background,
                                                          pause, fullFrameMs, result);
                                     })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printTable(results, fullFrames);
  return 0;
}
