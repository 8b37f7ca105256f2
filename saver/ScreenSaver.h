// What the saver hands the screen-saver host: its window procedure, its dialog-class hook and the
// render thread, with the process-wide state they share.
#pragma once

#include <memory>

#include "platform/win.h"
#include "saver/CSaverStage.h"

// WM_CREATE builds the stage and starts the render thread; WM_DESTROY stops and deletes both.
LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Registers nothing: the configuration dialog uses only standard controls.
BOOL WINAPI RegisterDialogClasses(HINSTANCE instance);
// The render thread's body: a frame, then 50 ms of rest, while the stage keeps running.
UINT RenderThreadProc(LPVOID stage);

// The host makes at most one saver window per process, so one of each serves it. Both are null
// outside WM_CREATE to WM_DESTROY.
extern std::unique_ptr<CSaverStage> stage;
extern std::unique_ptr<CWinThread> renderThread;
