// The Win32 profile functions, reading and rewriting one INI file per call.
#pragma once

#include "platform/soft/types.h"

// Where Windows looks for a bare file name in the Windows directory, we look in the user's
// configuration folder: $ZOF_CONFIG_DIR if set and not empty, else $XDG_CONFIG_HOME/zof/ if that
// is an absolute path, else $HOME/.config/zof/, else .config/zof/ in the home folder that the
// password database gives the user. A name that contains '/' is used as given.
//
// The files read as Windows reads them. Section and key names match without regard to ASCII
// case. Only the first section of a name and, within it, the first line of a key count; later
// copies are neither read nor rewritten. Lines break at LF, CR LF and CR alone. Spaces, tabs,
// form feeds and vertical tabs around names and values are ignored, and so are a UTF-8
// byte-order mark before the first line and lines starting with ';'. A '[' without its ']'
// opens no section and ends none.
//
// At most a file's first 65,536 lines and first 4 MiB are read, whatever its size, so that
// each call costs little time and memory. Of a longer file, only the lines that end within
// both limits count: a line that the byte limit cuts is not read.

// The key's value is read as Windows reads it: without the quotes, double or single, that enclose
// it whole; then blanks, an optional sign, and digits up to the first other character,
// hexadecimal after "0x" (not "0X") and decimal otherwise; no digits read as 0. The number wraps
// modulo 2^32, as Windows' conversion does, so "4294967297" reads as 1 and "2147483648" as
// 0x80000000. `defaultValue` is returned when the file, the section or the key is missing, when
// the key's value is empty (also between quotes), and when the file cannot be read (a directory,
// no permission, a UTF-16 file, which starts with its byte-order mark).
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);

// Sets the key to exactly "key=text", by the rewrite of platform/profile_text.h: the key's line
// is replaced in place, or a new line goes after the section's last entry, or the section is
// added at the end of the file; everything else is kept byte for byte.
//
// The file is replaced through a temporary file in its own folder, so it is always either the
// old or the new file. Writers in every process take turns: each holds an exclusive flock on
// the file's folder from reading the file to replacing it, so that none puts back a file
// without a key that another has just added. The temporary file has no name while it is
// written (O_TMPFILE, where the file system has it) and a name of the form
// .<file>.<pid>.<n>.tmp only until it takes the file's place; a write removes those that
// writers killed meanwhile left behind. Where the name is a symbolic link, the file it leads to
// is rewritten and the link stays.
//
// Only what the user alone controls is written: the folder must be the user's (the effective
// user's) and writable by no one else, but for a group that is the user's alone (a user private
// group: the user's primary group, of the user's name, with no other members); the file, if
// there, a regular file of the user's; a link is followed only when it is the user's, and then
// the same holds for the file it leads to and that file's folder. Anything else, a FIFO, a
// folder, a device, a link that leads nowhere or in a loop, is refused.
//
// The configuration folder is created when missing. Returns FALSE, leaving the file as it was,
// when anything fails, and without trying when the file was not read whole (it goes beyond the
// limits above, or is UTF-16), has no write permission (also for root, as a read-only file on
// Windows), or is a link that leads nowhere. Windows' deleting forms (a null key or text) are
// refused, as are names and texts that contain a line break.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR fileName);
