// Message boxes whose texts are in a code page of their own, such as the Japanese code page 932,
// shown correctly whatever the system's ANSI code page is.
#pragma once

// Converts `text` and `caption` from `codePage` for display, then shows them as MessageBoxA
// would, modal to `owner` (null: no owner); the answer is MessageBoxA's.
int showMessageInCodePage(HWND owner, UINT codePage, LPCSTR text, LPCSTR caption, UINT type);
