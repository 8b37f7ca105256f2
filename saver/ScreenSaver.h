// The saver's side of the screen-saver contract: the render thread, and the process-wide state
// that the window procedure shares with it.
#pragma once

#include <memory>
#include <vector>

#include "platform/scrnsave.h"
#include "saver/CSaverStage.h"

// The render thread's body: a frame, then 50 ms of rest, while the stage keeps running.
UINT RenderThreadProc(LPVOID stage);

// The host makes at most one saver window per process, so one of each serves it. Both are null
// outside WM_CREATE to WM_DESTROY.
extern std::unique_ptr<CSaverStage> stage;
extern std::unique_ptr<CWinThread> renderThread;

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
// The option that clears settingsFileRead.
inline constexpr const char* noSettingsFileOption = "--no-settings-file";
