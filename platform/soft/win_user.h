// The USER side of the saver window: its messages and the screen size.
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
