// The setup program's message boxes, which NSIS would show in the system's message font: that
// shows Japanese as boxes on Windows outside Japan and under Wine. The setup program loads this
// library from its temporary folder and calls showMessage through NSIS's System plugin, so that
// its boxes read as the saver's own do.
#include "platform/win32/message_box.h"

extern "C" __declspec(dllexport) int WINAPI showMessage(HWND owner, LPCWSTR text,
                                                        LPCWSTR caption, UINT type) {
  return showMessageInJapaneseTypeface(owner, text, caption, type);
}
