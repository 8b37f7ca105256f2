// The font of a dialog template, which a host replaces where the system lacks the template's own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The typeface that the extended dialog template `bytes` names for its font; empty when it
// names none or the bytes are no such template.
std::u16string typefaceOf(const unsigned char* bytes, std::size_t size);

// The same template with `typeface` for its font's typeface and everything else as it was;
// empty when the bytes are no extended template with a font.
std::vector<unsigned char> withTypeface(const unsigned char* bytes, std::size_t size,
                                        std::u16string_view typeface);
