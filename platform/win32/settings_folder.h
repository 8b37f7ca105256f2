// The folder below the user's roaming application data (%APPDATA%) in which Zof.scr keeps the
// user's settings. The setup program's uninstaller reads its name from here
// (packaging/windows/zof.nsi), so that it removes the folder that Zof.scr writes, and so does the
// release archive's Install.txt, which tells where it is.
#pragma once

inline constexpr wchar_t settingsFolderName[] = L"Zof";
