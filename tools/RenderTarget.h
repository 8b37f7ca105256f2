// What zof-render does differently on each build, chosen by the build system: the window the
// stage draws on, how a frame's pixels are read back, and the files frames are written to.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win.h"

class CSaverSettings;
class CSaverStage;

// One frame's pixels, rows top-down, each 0x00RRGGBB. Owned by whoever read it.
struct FramePixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
  }
};

// Ends zof-render with the message and exit code 1; defined with the shared code.
[[noreturn]] void fail(const std::string& message);

// A window that nobody sees, standing for a screen of `width` x `height`, for the stage to draw
// on; the screen metrics the stage reads agree with it where the build can arrange that.
HWND openRenderWindow(int width, int height);
void closeRenderWindow(HWND window);

// Reads the stage's back buffer, which after RenderFrame holds the frame just shown.
class FrameReader {
 public:
  explicit FrameReader(const CSaverStage& stage);
  ~FrameReader();
  FrameReader(const FrameReader&) = delete;
  FrameReader& operator=(const FrameReader&) = delete;

  const FramePixels& read();

 private:
  struct State;
  std::unique_ptr<State> state;
};

// The extension of the frame files this build writes, without the dot.
extern const char* const frameExtension;
void writeFrame(const std::string& file, const FramePixels& frame);

// Why this build cannot read --ini or write --gif, or null where it can.
extern const char* const iniUnavailable;
extern const char* const gifUnavailable;

// Loads the settings from a file of any name, as the saver would from KivScrSvr.ini.
void loadSettingsFile(const std::string& file, CSaverSettings& settings);

// An animated GIF at 20 frames a second.
class GifWriter {
 public:
  GifWriter(const std::string& file, int width, int height);
  ~GifWriter();
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  void add(const FramePixels& frame);

 private:
  struct State;
  std::unique_ptr<State> state;
};
