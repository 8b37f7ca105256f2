// The saver's side of the screen-saver contract: the render thread, and the state of each saver
// window that the window procedure keeps from its WM_CREATE to its WM_DESTROY.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/scrnsave.h"
#include "saver/CSaverStage.h"

// The render thread's body: a frame, then 50 ms of rest, while the stage keeps running.
UINT RenderThreadProc(LPVOID stage);

// What one saver window runs: its stage and the render thread that draws it. A host may run
// several windows in one process (one a monitor), so each window has its own.
struct SaverWindow {
  HWND window;
  std::unique_ptr<CSaverStage> stage;
  std::unique_ptr<CWinThread> renderThread;  // none where the host draws each frame
  bool drawn = false;  // whether the host has drawn a frame, which seeds its thread first
};
// The windows between their WM_CREATE and their WM_DESTROY, in the order they were created. Only
// the user-interface thread touches the list.
extern std::vector<SaverWindow> saverWindows;
// The entry of `window`, or null outside its WM_CREATE to WM_DESTROY.
SaverWindow* saverWindowOf(HWND window);

// The size of the stage that `window` shows, decided here alone: a child window is a preview,
// which shows the top-left corner of a picture of the primary screen's size; any other window
// (a monitor's, or one that another program handed over) shows a picture of its own size.
SIZE stageSizeFor(HWND window);

// One setting that ScreenSaverSetOption took: WM_CREATE puts it over what the file holds.
struct SettingOverride {
  int CSaverSettings::*field;
  int value;
};
// In the order the host gave them, so that the last one for a setting wins. They live for the
// whole process, as the command line that gave them does.
extern std::vector<SettingOverride> settingOverrides;
// False once the host gave --no-settings-file: the saver windows then start from the table's
// defaults instead of what KivScrSvr.ini holds, as xscreensaver's entry for Zof runs it, so that
// a control left at its default in xscreensaver-settings shows that default.
extern bool settingsFileRead;
// True once the host asked to draw each frame itself (ScreenSaverDrawOnHostThread).
extern bool framesDrawnByHost;
// The seed that ScreenSaverSeedRandom gave, which replaces the time in every seeding.
extern std::optional<unsigned> fixedSeed;
// The option that clears settingsFileRead.
inline constexpr const char* noSettingsFileOption = "--no-settings-file";
