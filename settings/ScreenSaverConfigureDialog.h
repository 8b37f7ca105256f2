// The procedure of dialog 2003, which the screen-saver host shows in configuration mode.
#pragma once

#include "platform/win.h"

// A DLGPROC exactly, since a cast between return types of different widths would read a garbage
// upper half on x64. FALSE for every message: the dialog manager keeps the focus it chose.
INT_PTR CALLBACK ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
