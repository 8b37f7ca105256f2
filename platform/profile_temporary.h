// The name of the new file that a save writes beside the settings file before it takes the
// file's place, the same on both builds: ".<file>.<writer>.<count>.tmp", hidden on Linux and
// named for the writer's process id, so that the next save can tell a killed writer's file,
// which nothing else would remove, from one that a live writer is about to move into place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The temporary file of `file` that `writer`, a process id, makes as its `count`th.
std::string profileTemporaryName(std::string_view file, std::uint32_t writer, std::uint32_t count);
std::wstring profileTemporaryName(std::wstring_view file, std::uint32_t writer,
                                  std::uint32_t count);

// The writer's process id where `entry`, a name in the file's folder, is exactly a name that
// profileTemporaryName gives `file`: both numbers in decimal as a writer writes them, without
// leading zeros and of at most 10 digits (2^32 - 1), the writer from 1 to `largestWriter`, the
// largest process id of the system (a DWORD on Windows, a pid_t on Linux). Anything else is
// nobody's temporary file: nullopt, and it stays.
std::optional<std::uint32_t> profileTemporaryWriter(std::string_view entry, std::string_view file,
                                                    std::uint32_t largestWriter);
std::optional<std::uint32_t> profileTemporaryWriter(std::wstring_view entry,
                                                    std::wstring_view file,
                                                    std::uint32_t largestWriter);
