// The host's configuration mode: the saver's settings dialog, modal, owned by `owner`.
#pragma once

#include "platform/win.h"

// The dialog's procedure, which the saver supplies with the dialog; a DLGPROC exactly, since a
// cast between return types of different widths would read a garbage upper half on x64.
INT_PTR CALLBACK ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Shows dialog 2003 if RegisterDialogClasses agrees and the resource exists; the exit code.
int runConfiguration(HWND owner);
