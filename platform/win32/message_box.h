// Message boxes whose Japanese text reads on every Windows, in every language.
#pragma once

#include "platform/win.h"

// MessageBoxW, with the box's text and buttons in a face that shows Japanese, laid out for it,
// and its OK button reading "OK"; as MessageBoxW itself where no such face is at hand.
int showMessageInJapaneseTypeface(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
