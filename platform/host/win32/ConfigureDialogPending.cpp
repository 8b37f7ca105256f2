// Stands in for the settings dialog's procedure until it exists. Zof.rc has no dialog 2003 yet,
// so runConfiguration never shows a dialog that would reach this; the real procedure replaces
// this file (the linker reports both if this one stays).
#include "platform/host/win32/Configure.h"

INT_PTR CALLBACK ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) EndDialog(dialog, 0);
  return FALSE;
}
