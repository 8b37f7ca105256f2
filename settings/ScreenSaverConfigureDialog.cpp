#include "platform/scrnsave.h"

#include "settings/CSaverSettings.h"

INT_PTR CALLBACK ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    CSaverSettings settings;
    settings.Load();
    settings.WriteToDialog(dialog);
  } else if (message == WM_COMMAND) {
    // The notification code in the high word does not matter: a click and Enter are alike.
    switch (LOWORD(wParam)) {
      case IDOK: {
        CSaverSettings settings;
        // Invalid input stays as typed, and the dialog stays open for it to be corrected.
        if (!settings.ReadFromDialog(dialog)) break;
        // A failed write is not reported; the dialog closes as after a good one.
        settings.Save();
        EndDialog(dialog, IDOK);
        break;
      }
      case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        break;
      default:
        break;
    }
  }
  return FALSE;
}
