#include <string>

#include "platform/win.h"

namespace {

std::wstring wide(UINT codePage, LPCSTR text) {
  if (!text) return {};
  const int length = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring converted(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, text, -1, converted.data(), length);
  converted.resize(static_cast<std::size_t>(length - 1));  // the terminator is the string's own
  return converted;
}

}  // namespace

int showMessageInCodePage(HWND owner, UINT codePage, LPCSTR text, LPCSTR caption, UINT type) {
  // MessageBoxA would read the bytes in the system's code page, which is 932 only in Japan.
  return MessageBoxW(owner, wide(codePage, text).c_str(), wide(codePage, caption).c_str(), type);
}
