// The host's configuration mode: the saver's settings dialog, modal, owned by `owner`.
#pragma once

#include "platform/win.h"

// Shows dialog 2003 if RegisterDialogClasses agrees; the exit code.
int runConfiguration(HWND owner);
