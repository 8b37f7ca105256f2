#include "platform/win.h"
#include "platform/win32/wide.h"

int showMessageInCodePage(HWND owner, UINT codePage, LPCSTR text, LPCSTR caption, UINT type) {
  // MessageBoxA would read the bytes in the system's code page, which is 932 only in Japan.
  return MessageBoxW(owner, wideFrom(codePage, text).c_str(), wideFrom(codePage, caption).c_str(),
                     type);
}
