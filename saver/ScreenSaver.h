// The saver's side of the screen-saver contract: the render thread, and the state of each saver
// window that the window procedure keeps from its WM_CREATE to its WM_DESTROY. That state, and
// what the host set through the contract's options, stay in ScreenSaver.cpp; the tests reach
// them through saver/test_hooks.h.
#pragma once

#include <memory>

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
// The size of the stage that `window` shows, decided here alone: a child window is a preview,
// which shows the top-left corner of a picture of the primary screen's size; any other window
// (a monitor's, or one that another program handed over) shows a picture of its own size.
SIZE stageSizeFor(HWND window);

// The option with which the saver windows start from the table's defaults instead of what
// KivScrSvr.ini holds, as xscreensaver's entry for Zof runs it, so that a control left at its
// default in xscreensaver-settings shows that default.
inline constexpr const char* noSettingsFileOption = "--no-settings-file";
