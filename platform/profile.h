// The saver's settings file, read and written where the user who runs the saver may always write
// it, whatever else the system lets that user write.
#pragma once

#include <span>

#include "platform/profile_text.h"

// Reads the key as GetPrivateProfileIntA reads it from the settings file `fileName`, a name
// without a folder, in the user's own copy of it. On Windows that copy is
// %APPDATA%\Zof\<fileName>; for a key that it lacks, the copy that UAC's file virtualization
// kept of the Windows directory's file for this user (%LOCALAPPDATA%\VirtualStore\...) stands in,
// and for a key that this lacks too, the Windows directory's file, which older savers shared
// among all users. On Linux the profile functions resolve such a name in the user's own
// configuration folder already.
UINT getUserProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);

// Sets every entry in section `section` of the user's own copy of `fileName`, making its folder
// when needed, as one replacement of the whole file: the file is read, the entries are set in
// memory as WritePrivateProfileStringA sets them (platform/profile_text.h), and the result is
// written to a new file beside it, flushed to the disk and renamed into its place. FALSE, with
// the file as it was and no new file left, when anything fails, and without trying where the
// file is not the user's own: see docs/settings-file.md.
BOOL writeUserProfileEntries(LPCSTR section, std::span<const ProfileEntry> entries,
                             LPCSTR fileName);
