// The settings file's text as the profile functions read it and rewrite it, the same on every
// build: what Windows' GetPrivateProfileIntA finds in a file, and the file with keys set as
// WritePrivateProfileStringA sets them, every other byte kept. Reading and replacing the file
// is the caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// A settings file that this program writes holds ten lines of about 150 bytes, and one edited by
// hand with comments a few hundred lines. A reader takes no more than the first 65,536 lines and
// 4 MiB of a file, far beyond both and enough for lines of a megabyte, so that each call reads
// and scans little whatever lies in the file's place; a file beyond them is never rewritten.
constexpr std::size_t profileByteLimit = std::size_t(4) << 20;
constexpr std::size_t profileLineLimit = 65536;

// A UTF-16 file is no text in the ANSI code page: nothing of it can be read, and a rewrite in
// 8-bit text would spoil it for whatever wrote it.
bool isUtf16Profile(std::string_view bytes);

// The part of a file's bytes that a reader takes: its first lines within the limits above,
// without the line that the byte limit cuts (a CR alone ends a line there too).
std::string_view profileReadablePart(std::string_view bytes);

// Whether a file of these bytes may be rewritten: all of it is read (it lies within the limits
// above) and it is no UTF-16 text.
bool isProfileRewritable(std::string_view bytes);

// The key's value as Windows reads it from the first section of its name (see
// platform/soft/kernel/profile.h for the rules); nullopt where the default stands: no such
// section or key, or an empty value.
std::optional<std::uint32_t> profileInt(std::string_view bytes, std::string_view section,
                                        std::string_view key);

// One key and the text it is set to; neither holds a line break.
struct ProfileEntry {
  std::string_view key;
  std::string_view text;
};

// Whether the section's name and every key and text may go into the file as they are: none
// holds a line break, which would make lines of its own.
bool areProfileEntriesWritable(std::string_view section, std::span<const ProfileEntry> entries);

// `bytes` with each entry set, in order, to exactly "key=text": the key's line is replaced in
// place, or a new line goes after the section's last entry, or the section is added at the end
// of the file. Everything else, line breaks included, is kept byte for byte. New lines end with
// the file's first line break (CR LF, LF or CR), or LF in a file that has none, and a last line
// that ends without a break gets that one before anything is added after it.
std::string withProfileEntries(std::string_view bytes, std::string_view section,
                               std::span<const ProfileEntry> entries);
