// The profile's back end in the browser's page, which has no files of its own: a settings file
// is a text that the page's storage keeps under the file's name, one character a byte, so that
// a file brought from Windows or Linux goes back out exactly as it came. The storage itself is
// reached through ProfileStorage, which the page implements over localStorage
// (local_storage.cpp) and tests over memory.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/profile_text.h"

// Texts of bytes under names, each read and replaced whole.
class ProfileStorage {
 public:
  virtual ~ProfileStorage() = default;
  // The text under the name; nullopt where there is none, or the storage cannot be read.
  virtual std::optional<std::string> load(const char* name) const = 0;
  // Whether the storage now holds the bytes under the name, in place of what it held; it may
  // refuse them when it is full or turned off, and then keeps what it held.
  virtual bool save(const char* name, std::string_view bytes) = 0;
};

// readProfileText and rewriteProfile (profile_back_end.h) over the storage. Each call reads the
// text whole and, to write, rewrites it in memory (platform/profile_text.h) and puts it back in
// one step: the page has one thread, so no other writer can come between.
std::optional<std::string> readStoredProfile(const ProfileStorage& storage, const char* fileName);
bool rewriteStoredProfile(ProfileStorage& storage, const char* fileName, std::string_view section,
                          std::span<const ProfileEntry> entries);
