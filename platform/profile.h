// The saver's settings file, read and written where the user who runs the saver may always write
// it, whatever else the system lets that user write.
#pragma once

// Reads the key as GetPrivateProfileIntA reads it from the settings file `fileName`, a name
// without a folder, in the user's own copy of it. On Windows that copy is
// %APPDATA%\Zof\<fileName>; for a key that it lacks, the copy that UAC's file virtualization
// kept of the Windows directory's file for this user (%LOCALAPPDATA%\VirtualStore\...) stands in,
// and for a key that this lacks too, the Windows directory's file, which older savers shared
// among all users. On Linux the profile functions resolve such a name in the user's own
// configuration folder already.
UINT getUserProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);

// Writes the key as WritePrivateProfileStringA writes it, into the user's own copy of `fileName`,
// making its folder when needed; FALSE when anything failed.
BOOL writeUserProfileString(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR fileName);
