#include "platform/scrnsave.h"

#include "settings/CSaverSettings.h"

namespace {

// "設定を保存できませんでした" (the settings could not be saved), code page 932 like the range
// message, under the caption of the program's other error message.
const char* const notSavedMessage =
    "\x90\xdd\x92\xe8\x82\xf0\x95\xdb\x91\xb6\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5"
    "\x82\xb5\x82\xbd";

}  // namespace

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
        // The user must not believe that settings were kept when any of them was not, so the
        // dialog stays open to try again or cancel.
        if (!settings.Save()) {
          showMessageInCodePage(dialog, CSaverSettings::textCodePage, notSavedMessage, "Error",
                                MB_OK);
          break;
        }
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
