#include "platform/soft/kernel/profile_storage.h"

std::optional<std::string> readStoredProfile(const ProfileStorage& storage, const char* fileName) {
  std::optional<std::string> stored = storage.load(fileName);
  if (!stored || isUtf16Profile(*stored)) return std::nullopt;
  // The readable part is where the text starts.
  stored->resize(profileReadablePart(*stored).size());
  return stored;
}

bool rewriteStoredProfile(ProfileStorage& storage, const char* fileName, std::string_view section,
                          std::span<const ProfileEntry> entries) {
  const std::optional<std::string> stored = storage.load(fileName);
  // As for a file: what was not read whole, or is UTF-16, is not replaced by a part of it.
  if (stored && !isProfileRewritable(*stored)) return false;
  return storage.save(fileName, withProfileEntries(stored.value_or(""), section, entries));
}
