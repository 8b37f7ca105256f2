// Texts of the ANSI functions, in a code page of their own, for the wide Windows functions.
#pragma once

#include <string>

#include "platform/win.h"

// `text` converted from `codePage`; empty for null or for text that the code page cannot read.
inline std::wstring wideFrom(UINT codePage, LPCSTR text) {
  if (!text) return {};
  const int length = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring converted(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, text, -1, converted.data(), length);
  converted.resize(static_cast<std::size_t>(length - 1));  // the terminator is the string's own
  return converted;
}
