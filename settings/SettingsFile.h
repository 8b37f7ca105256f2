// The name of the settings file, which the profile functions place in the user's folder of
// settings on each system. The Windows setup program's uninstaller reads it from here
// (packaging/windows/zof.nsi), so that it removes the file that Zof.scr writes, and so does the
// release archive's Install.txt, which tells where the file is.
#pragma once

inline constexpr char settingsFileName[] = "KivScrSvr.ini";
