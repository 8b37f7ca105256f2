# Writes INPUT, a compiled resource image, as a C++ source that registers it before main.
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Line breaks keep the generated source readable by compilers and people alike.
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT} "// Generated from ${INPUT}; do not edit.
#include \"platform/soft/kernel/resources.h\"

namespace {

alignas(4) const unsigned char image[] = {
${bytes}
};

const bool registered = (registerResourceImage({image, sizeof image}), true);

}  // namespace
")
