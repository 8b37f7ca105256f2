#include <shlobj.h>

#include <string>

#include "platform/win.h"
#include "platform/win32/wide.h"

namespace {

std::wstring knownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path))) folder = path;
  CoTaskMemFree(path);
  return folder;
}

std::wstring windowsDirectory() {
  wchar_t path[MAX_PATH];
  const UINT length = GetWindowsDirectoryW(path, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(path, length) : std::wstring();
}

// The settings are the user's own, and a roaming profile takes them along.
std::wstring userFolder() {
  const std::wstring appData = knownFolder(FOLDERID_RoamingAppData);
  return appData.empty() ? appData : appData + L"\\Zof";
}

// Where UAC sent the writes of a 32-bit saver without a manifest that wrote into the Windows
// directory: the same path below the user's VirtualStore, without its drive.
std::wstring virtualStoreFolder() {
  const std::wstring local = knownFolder(FOLDERID_LocalAppData);
  const std::wstring windows = windowsDirectory();
  if (local.empty() || windows.size() < 3 || windows.compare(1, 2, L":\\") != 0) return {};
  return local + L"\\VirtualStore\\" + windows.substr(3);
}

std::wstring inFolder(const std::wstring& folder, const std::wstring& name) {
  return folder.empty() ? folder : folder + L"\\" + name;
}

}  // namespace

UINT getUserProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  const std::wstring wideSection = wideFrom(CP_ACP, section), wideKey = wideFrom(CP_ACP, key);
  const std::wstring name = wideFrom(CP_ACP, fileName);
  // From the oldest copy to the user's own, each copy's value being the default of the next, so
  // that the newest copy that holds the key wins.
  UINT value = static_cast<UINT>(defaultValue);
  for (const std::wstring& file :
       {inFolder(windowsDirectory(), name), inFolder(virtualStoreFolder(), name),
        inFolder(userFolder(), name)}) {
    if (file.empty()) continue;
    value = GetPrivateProfileIntW(wideSection.c_str(), wideKey.c_str(), static_cast<INT>(value),
                                  file.c_str());
  }
  return value;
}

BOOL writeUserProfileString(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR fileName) {
  const std::wstring folder = userFolder();
  if (folder.empty()) return FALSE;
  if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    return FALSE;
  // The wide function takes a path in any script; it still writes a new file in the ANSI code
  // page, and the texts are ASCII.
  return WritePrivateProfileStringW(wideFrom(CP_ACP, section).c_str(),
                                    wideFrom(CP_ACP, key).c_str(), wideFrom(CP_ACP, text).c_str(),
                                    inFolder(folder, wideFrom(CP_ACP, fileName)).c_str());
}
