// The one header every saver source includes: the Win32 API on Windows, our own stand-in elsewhere.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include "platform/soft/gdi/gdi.h"
#include "platform/soft/kernel/profile.h"
#include "platform/soft/kernel/resources.h"
#include "platform/soft/kernel/threads.h"
#include "platform/soft/types.h"
#include "platform/soft/user/user.h"
#endif

#include "platform/message.h"
#include "platform/profile.h"
#include "platform/random.h"
#include "platform/thread.h"
