// The folder below the user's roaming application data (%APPDATA%) in which Zof.scr keeps the
// user's settings. The setup program's uninstaller reads its name from here
// (packaging/windows/zof.nsi), so that it removes the folder that Zof.scr writes.
#pragma once

inline constexpr wchar_t settingsFolderName[] = L"Zof";
