// The one header every saver source includes: the Win32 API on Windows, our own stand-in elsewhere.
#pragma once

#if defined(_WIN32)
#include <windows.h>
// The screen-saver host is ours on Windows too (mingw's scrnsave library is empty); it defines
// the default handling that the saver hands every other message to.
LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
#else
#include "platform/soft/win_types.h"
#include "platform/soft/win_gdi.h"
#include "platform/soft/win_kernel.h"
#include "platform/soft/win_profile.h"
#include "platform/soft/win_user.h"
#endif

#include "platform/random.h"
#include "platform/thread.h"
