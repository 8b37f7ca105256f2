// The one header every saver source includes: the Win32 API on Windows, our own stand-in elsewhere.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include "platform/soft/win_types.h"
#include "platform/soft/win_gdi.h"
#include "platform/soft/win_kernel.h"
#include "platform/soft/win_profile.h"
#endif

#include "platform/random.h"
#include "platform/thread.h"
