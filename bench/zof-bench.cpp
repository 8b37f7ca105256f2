// zof-bench: how long the stage takes to compose a frame on the software GDI, per background,
// settings and screen size, beside the memory limit of that frame: plain memcpy and memset over
// as many pixels as the frame must write. Both are measured in the same run, so that each
// scene's time can be read as a ratio to its limit on whatever machine runs it.
//
// Each iteration renders one whole animation cycle of the background, timing every frame; the
// iteration's time is the median frame of that cycle. The stage lives across the iterations, so
// they continue the animation rather than repeat its start. The random source is seeded as
// zof-render seeds it, so that `zof-render --seed S` draws the same frames.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <numbers>
#include <string>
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

// ---------------------------------------------------------------------------------------------
// The memory limit. Every pixel a frame writes is counted once per time it is written, as one of
// two kinds: a copied pixel (read from one buffer, written to another: the clear, the transfer to
// the window, each masked bitmap's two transfers) or a filled pixel (written with one value: the
// background's rectangles, the ellipses, lines and stars). Shapes count the pixels they cover
// inside the screen; where a count depends on the animation it is the average over its cycle.
// The limit is a plain memcpy and memset over those counts. It is a lower bound: it ignores the
// reads that the masked transfers make of the target, and fills one run where the shapes fill
// many short rows.
struct FrameWork {
  double copiedPixels = 0;
  double filledPixels = 0;
};

// The pixels inside the screen of the ellipse inscribed in `box`.
double ellipsePixels(RECT box, ScreenSize screen) {
  const double a = (box.right - box.left) / 2.0;
  const double b = (box.bottom - box.top) / 2.0;
  if (a <= 0 || b <= 0) return 0;
  const double cx = (box.left + box.right) / 2.0;
  const double cy = (box.top + box.bottom) / 2.0;
  double total = 0;
  for (int y = std::max<int>(box.top, 0); y < std::min<int>(box.bottom, screen.height); ++y) {
    const double dy = (y + 0.5 - cy) / b;
    if (std::abs(dy) >= 1) continue;
    const double half = a * std::sqrt(1 - dy * dy);
    const double left = std::max(cx - half, 0.0);
    const double right = std::min(cx + half, static_cast<double>(screen.width));
    if (right > left) total += right - left;
  }
  return total;
}

double bitmapPixels(const CMaskedBitmap& bitmap) {
  return static_cast<double>(bitmap.Width()) * bitmap.Height();
}

// A star is a 4 x 4 ellipse with a one-pixel pen.
constexpr double starPixels = std::numbers::pi * 2 * 2;

// Each circle's life: `steps` 5 to 9 and `radiusStep` 1 to 3, equally likely; counter 0 to
// 3 x steps draws up to two discs whose pen of 3 reaches one pixel beyond the radius. The average
// over many lives is the expected area of a life over its expected length. Circles near an edge
// are counted whole.
double circlePixelsPerFrame() {
  double area = 0;
  double frames = 0;
  auto disc = [](int radius) {
    return radius > 0 ? std::numbers::pi * (radius + 1) * (radius + 1) : 0.0;
  };
  for (int steps = 5; steps <= 9; ++steps) {
    for (int radiusStep = 1; radiusStep <= 3; ++radiusStep) {
      for (int counter = 0; counter <= 3 * steps; ++counter) {
        if (counter < 2 * steps) area += disc(radiusStep * std::min(counter, steps));
        if (counter > steps)
          area += disc(radiusStep * (counter < 2 * steps ? counter - steps : 3 * steps - counter));
      }
      frames += 3 * steps + 1;
    }
  }
  return area / frames;
}

// The curtain's lines inside the screen, averaged over one pass of the band.
double curtainPixelsPerFrame(const CLineCurtain& curtain) {
  const int count = curtain.lineCount;
  const int spacing = curtain.lineSpacing;
  if (count < 1) return 0;
  if (spacing <= 0) return static_cast<double>(curtain.width);  // all on row 0, clipped to one
  long long visible = 0;
  long long frames = 0;
  long long position = 0;
  do {
    for (int i = 0; i < count; ++i) {
      const long long y = position - static_cast<long long>(i) * spacing;
      if (y >= 0 && y < curtain.height) ++visible;
    }
    ++frames;
    position += spacing;
  } while (position <= static_cast<long long>(count) * spacing + curtain.height);
  return static_cast<double>(visible) / static_cast<double>(frames) * curtain.width;
}

FrameWork frameWork(const CSaverStage& stage, int shown) {
  const ScreenSize screen{stage.width, stage.height};
  const double frame = static_cast<double>(screen.width) * screen.height;
  FrameWork work;
  work.copiedPixels = 2 * frame;  // the clear and the transfer to the window
  work.filledPixels = frame;      // every background covers the screen with its rectangles
  switch (shown) {
    case 1: {
      const int w = screen.width;
      const int h = screen.height;
      for (int i = 0; i < 3; ++i) {
        // The pen of 3 reaches one pixel outside the box.
        const RECT box = {i * (w / 3) - w - 1, i * (h / 3) - h - 1, w - i * (w / 3) + 1,
                          h - h / 8 - i * (h / 3) + 1};
        work.filledPixels += ellipsePixels(box, screen);
      }
      work.copiedPixels += 2 * bitmapPixels(stage.shore.bonfire.brightFrame);
      break;
    }
    case 2:
      work.filledPixels += stage.space.starCount * starPixels;
      work.copiedPixels += 2 * (bitmapPixels(stage.space.planet) + bitmapPixels(stage.space.visitor));
      break;
    case 3: {
      int x = 0;
      for (const CGroundSegment& segment : stage.earth.horizon) {
        const int visible = std::min(x + segment.length, screen.width) - std::min(x, screen.width);
        work.filledPixels += static_cast<double>(visible) * segment.penWidth;
        x += segment.length;
      }
      work.filledPixels += stage.earth.starCount * starPixels;
      work.copiedPixels += 2 * bitmapPixels(stage.earth.wall);
      break;
    }
  }
  work.filledPixels += static_cast<double>(stage.circles.size()) * circlePixelsPerFrame();
  double walker = 0;
  for (const auto& pose : stage.walker.frames) walker += bitmapPixels(*pose);
  work.copiedPixels += 2 * walker / static_cast<double>(stage.walker.frames.size());
  work.filledPixels += curtainPixelsPerFrame(stage.curtain);
  return work;
}

// What one case measured, for the table printed after the run.
struct Result {
  std::string background;
  std::string settings;
  ScreenSize size{};
  int shown = 0;
  double medianMs = 0;
  double p95Ms = 0;
  double limitMs = 0;
  FrameWork work;
};

using Results = std::map<std::string, Result>;

std::string caseName(const Background& background, const SettingsChoice& choice, ScreenSize size) {
  return std::string(background.name) + "/" + choice.name + "/" + std::to_string(size.width) +
         "x" + std::to_string(size.height);
}

// The frames of every iteration, timed one by one; each iteration reports its median.
template <class Frame>
std::vector<double> timeCycles(benchmark::State& state, int frames, Frame frame) {
  std::vector<double> all;
  std::vector<double> cycle(static_cast<std::size_t>(frames));
  for (auto _ : state) {
    for (int i = 0; i < frames; ++i) {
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

void measureLimit(benchmark::State& state, ScreenSize size, const SettingsChoice& choice,
                  const Background& background, Result& result) {
  // The stage tells how much it draws: its horizon, its pictures and which background a random
  // pick shows. One frame makes the pick.
  int shown = background.backType;
  FrameWork work;
  int frames = 0;
  {
    StageOnWindow built(size, choice.settings, background.backType);
    built.stage->RenderFrame();
    if (shown < 1 || shown > 3) shown = built.stage->randomPick;
    work = frameWork(*built.stage, shown);
    frames = cycleFrames(*built.stage, shown);
  }

  const std::size_t framePixels = static_cast<std::size_t>(size.width) * size.height;
  std::vector<Pixel> blank(framePixels), back(framePixels), window(framePixels);
  // The copies beyond the clear and the transfer are the bitmaps', small; they are read from a
  // buffer of their own into the back buffer.
  const auto extraCopies = static_cast<std::size_t>(work.copiedPixels) - 2 * framePixels;
  std::vector<Pixel> pictures(std::clamp<std::size_t>(extraCopies, 1, framePixels));
  const auto fills = static_cast<std::size_t>(work.filledPixels);

  const std::vector<double> times = timeCycles(state, frames, [&] {
    std::memcpy(back.data(), blank.data(), framePixels * sizeof(Pixel));
    for (std::size_t done = 0; done < fills;) {
      const std::size_t run = std::min(fills - done, framePixels);
      std::memset(back.data(), 0x3C, run * sizeof(Pixel));
      done += run;
    }
    for (std::size_t done = 0; done < extraCopies;) {
      const std::size_t run = std::min(extraCopies - done, pictures.size());
      std::memcpy(back.data(), pictures.data(), run * sizeof(Pixel));
      done += run;
    }
    std::memcpy(window.data(), back.data(), framePixels * sizeof(Pixel));
    benchmark::DoNotOptimize(window.data());
    benchmark::ClobberMemory();
  });
  result.background = background.name;
  result.settings = choice.name;
  result.size = size;
  result.shown = shown;
  result.limitMs = percentile(times, 0.5) * 1e3;
  result.work = work;
  state.counters["copied_Mpx"] = work.copiedPixels / 1e6;
  state.counters["filled_Mpx"] = work.filledPixels / 1e6;
}

void measureComposition(benchmark::State& state, ScreenSize size, const SettingsChoice& choice,
                        const Background& background, Result& result) {
  StageOnWindow built(size, choice.settings, background.backType);
  CSaverStage& stage = *built.stage;
  const int shown = result.shown ? result.shown : background.backType;
  const std::vector<double> times =
      timeCycles(state, cycleFrames(stage, shown), [&] { stage.RenderFrame(); });
  result.medianMs = percentile(times, 0.5) * 1e3;
  result.p95Ms = percentile(times, 0.95) * 1e3;
  state.counters["p95_ms"] = result.p95Ms;
  if (result.limitMs > 0) state.counters["x_limit"] = result.medianMs / result.limitMs;
}

const char* sceneName(int shown) {
  switch (shown) {
    case 1: return "shore";
    case 2: return "space";
    case 3: return "earth";
    default: return "?";
  }
}

void printTable(const Results& results) {
  std::printf("\n%-14s %-8s %-10s %10s %10s %10s %8s\n", "scene", "settings", "size", "median_ms",
              "p95_ms", "limit_ms", "x_limit");
  for (const ScreenSize size : sizes) {
    for (const SettingsChoice& choice : settingsChoices()) {
      for (const Background& background : backgrounds) {
        const auto found = results.find(caseName(background, choice, size));
        if (found == results.end() || found->second.medianMs == 0) continue;
        const Result& r = found->second;
        std::string scene = r.background;
        if (background.backType == 4) scene += std::string("(") + sceneName(r.shown) + ")";
        const std::string sizeText = std::to_string(size.width) + "x" + std::to_string(size.height);
        std::printf("%-14s %-8s %-10s %10.3f %10.3f %10.3f %8.2f\n", scene.c_str(),
                    r.settings.c_str(), sizeText.c_str(), r.medianMs, r.p95Ms, r.limitMs,
                    r.limitMs > 0 ? r.medianMs / r.limitMs : 0.0);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The saver builds one stage in a fresh process, whose surfaces glibc maps anew. Freeing a
  // large block would raise glibc's threshold for that, and the next stage's surfaces would come
  // from the heap instead and draw up to three times slower; a fixed threshold keeps every case
  // as the saver runs.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  Results results;
  const std::vector<SettingsChoice> choices = settingsChoices();
  for (const ScreenSize size : sizes) {
    for (const SettingsChoice& choice : choices) {
      for (const Background& background : backgrounds) {
        const std::string name = caseName(background, choice, size);
        Result& result = results[name];
        // More iterations where frames are quick: about the same time for every size.
        const int iterations = size.width <= 1024 ? 8 : size.width <= 1920 ? 4 : 2;
        // The limit first, so that the composition can report its ratio to it.
        benchmark::RegisterBenchmark(("limit/" + name).c_str(),
                                     [=, &result](benchmark::State& state) {
                                       measureLimit(state, size, choice, background, result);
                                     })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
        benchmark::RegisterBenchmark(("compose/" + name).c_str(),
                                     [=, &result](benchmark::State& state) {
                                       measureComposition(state, size, choice, background, result);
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
  printTable(results);
  return 0;
}
