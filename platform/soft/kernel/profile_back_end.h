// Where the profile functions (profile.h, platform/profile.h) keep a settings file, which the
// build chooses by the one it links: the files of the file system (profile.cpp) or the text
// that the browser's page keeps in its storage (local_storage.cpp). The functions themselves,
// their checks and the rules of the text are the same over both (profile_functions.cpp).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/profile_text.h"

// What a reader takes of the file (profileReadablePart); nullopt where there is nothing to
// read and the defaults stand: no such file, or one that cannot be read, a UTF-16 one too.
std::optional<std::string> readProfileText(const char* fileName);

// Sets the entries in the file, which the caller has found writable
// (areProfileEntriesWritable), as one replacement of the whole file: false, with the file as it
// was, when anything fails, and without trying where the file may not be rewritten
// (isProfileRewritable).
bool rewriteProfile(const char* fileName, std::string_view section,
                    std::span<const ProfileEntry> entries);
