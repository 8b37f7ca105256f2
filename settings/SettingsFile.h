// The name of the settings file, which the profile functions place in the user's folder of
// settings on each system. CMake reads it from here (packaging/windows/CMakeLists.txt) for the
// Windows setup program's uninstaller, which removes the file that Zof.scr writes, and for the
// release archive's Install.txt, which tells where the file is.
#pragma once

inline constexpr char settingsFileName[] = "KivScrSvr.ini";
