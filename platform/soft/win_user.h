// The USER side of the saver window: its messages, the screen size, the host's default handling.
#pragma once

#include "platform/soft/win_types.h"

#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ERASEBKGND 0x0014

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1

// The screen's width or height as setScreenSize left it (1024 x 768 until set); 0 for any other
// index.
int GetSystemMetrics(int index);

// The screen-saver host's handling of every message the saver leaves to it. Each host defines
// its own, so the shared libraries leave it undefined.
LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
