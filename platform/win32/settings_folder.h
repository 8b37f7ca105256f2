// The folder below the user's roaming application data (%APPDATA%) in which Zof.scr keeps the
// user's settings. CMake reads its name from here (packaging/windows/CMakeLists.txt) for the setup
// program's uninstaller, which removes the folder that Zof.scr writes, and for the release
// archive's Install.txt, which tells where it is.
#pragma once

inline constexpr wchar_t settingsFolderName[] = L"Zof";
