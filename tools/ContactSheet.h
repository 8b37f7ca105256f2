// A sheet of the program's ten pictures as the saver draws them: white left out, each over a
// tile of a colour it is shown on.
#pragma once

#include <string>

// Writes the sheet to `file` in this build's frame format.
void writeContactSheet(const std::string& file);
