// Which typeface shows Japanese text on this system, where the system's own faces may not.
#pragma once

#include <string>
#include <string_view>

#include "platform/win.h"

// Whether the system has a font of the typeface `face`.
bool hasTypeface(std::wstring_view face);

// The first face at hand, of those that show Japanese and come with Windows or with IPA's fonts,
// that has a glyph for every character of `text` (any face at hand, for an empty text); empty
// when none has.
std::wstring japaneseTypefaceFor(std::wstring_view text);
