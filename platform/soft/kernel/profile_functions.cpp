// The profile functions over whichever back end the build links (profile_back_end.h).
#include "platform/soft/kernel/profile.h"
#include "platform/profile.h"
#include "platform/soft/kernel/profile_back_end.h"

namespace {

bool rewrite(const char* fileName, std::string_view section,
             std::span<const ProfileEntry> entries) {
  return areProfileEntriesWritable(section, entries) && rewriteProfile(fileName, section, entries);
}

}  // namespace

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  const UINT fallback = static_cast<UINT>(defaultValue);
  if (!section || !key || !fileName) return fallback;
  const std::optional<std::string> text = readProfileText(fileName);
  if (!text) return fallback;
  return profileInt(*text, section, key).value_or(fallback);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR fileName) {
  if (!section || !key || !text || !fileName) return FALSE;
  const ProfileEntry entry{key, text};
  return rewrite(fileName, section, {&entry, 1}) ? TRUE : FALSE;
}

// There is one copy of the settings here, which is the user's own already: the files' back end
// resolves a bare name in the user's configuration folder, and the page's storage is the user's.
UINT getUserProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  return GetPrivateProfileIntA(section, key, defaultValue, fileName);
}

BOOL writeUserProfileEntries(LPCSTR section, std::span<const ProfileEntry> entries,
                             LPCSTR fileName) {
  if (!section || !fileName) return FALSE;
  return rewrite(fileName, section, entries) ? TRUE : FALSE;
}
