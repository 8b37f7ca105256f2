// The saver's side of the screen-saver contract: the render thread, and the process-wide state
// that the window procedure shares with it.
#pragma once

#include <memory>

#include "platform/scrnsave.h"
#include "saver/CSaverStage.h"

// The render thread's body: a frame, then 50 ms of rest, while the stage keeps running.
UINT RenderThreadProc(LPVOID stage);

// The host makes at most one saver window per process, so one of each serves it. Both are null
// outside WM_CREATE to WM_DESTROY.
extern std::unique_ptr<CSaverStage> stage;
extern std::unique_ptr<CWinThread> renderThread;
