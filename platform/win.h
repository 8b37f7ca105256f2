// The one header every saver source includes: the Win32 API on Windows, our own stand-in elsewhere.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include "platform/soft/win_types.h"
#include "platform/soft/win_gdi.h"
#include "platform/soft/win_kernel.h"
#include "platform/soft/win_profile.h"
#include "platform/soft/win_resource.h"
#include "platform/soft/win_user.h"
#endif

// The screen-saver host is ours on both builds (mingw's scrnsave library is empty); each host
// defines the default handling that the saver hands every other message to.
LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The program's module, recorded by the host at start, for loading its own resources. On Linux
// it stays null, which names the one resource image the program carries.
extern HINSTANCE hMainInstance;

#include "platform/message.h"
#include "platform/random.h"
#include "platform/thread.h"
