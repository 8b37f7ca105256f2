#include <aclapi.h>
#include <shlobj.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile_temporary.h"
#include "platform/win.h"
#include "platform/win32/settings_folder.h"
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
  return appData.empty() ? appData : appData + L"\\" + settingsFolderName;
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

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

Handle opened(HANDLE handle) { return Handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle); }

// The owners that leave the user in control: the token's user and its default owner of new
// objects (an administrator's elevated process makes its files the Administrators group's), and
// the Administrators group and the system, which may do anything anyway; a save of the
// settings once run as administrator leaves them so. Any other user is refused.
bool isTrustedOwner(PSID owner) {
  for (const WELL_KNOWN_SID_TYPE trusted : {WinBuiltinAdministratorsSid, WinLocalSystemSid}) {
    unsigned char sid[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof sid;
    if (CreateWellKnownSid(trusted, nullptr, sid, &size) && EqualSid(sid, owner)) return true;
  }
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  const Handle closer(token);
  for (const TOKEN_INFORMATION_CLASS kind : {TokenUser, TokenOwner}) {
    DWORD size = 0;
    GetTokenInformation(token, kind, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size == 0 || !GetTokenInformation(token, kind, buffer.data(), size, &size)) continue;
    const PSID sid = kind == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                                       : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
    if (EqualSid(sid, owner)) return true;
  }
  return false;
}

// Whether the file or folder, read through any link or junction to where it leads, is owned by
// the user: one that another user made and owns would let that user put anything in the
// file's place, or read the settings. (Who else may write it is for its access list to say,
// which the user's profile folder hands down.)
bool isUsersOwn(const std::wstring& path) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                            nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  const bool own = owner && isTrustedOwner(owner);
  LocalFree(descriptor);
  return own;
}

// The settings' folder is a folder of the user's. It may be a junction or a mount point, as a
// profile moved to another disk has them; where it leads counts.
bool isUsersOwnFolder(const std::wstring& folder) {
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         isUsersOwn(folder);
}

enum class Existing { none, read, refused };

// The settings file's bytes, when it is a file to rewrite: a plain file of the user's on a disk,
// not read-only, no link, junction, device or pipe, read whole within the reader's limits.
// Looked at before it is opened, since opening a pipe or a device may wait or have effects of
// its own.
Existing readExisting(const std::wstring& path, std::string& bytes) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (GetLastError() != ERROR_FILE_NOT_FOUND) return Existing::refused;
    // The folder may still list the name, as Wine lists a Unix link that leads nowhere: then
    // something stands there that is no file, and it stays.
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(path.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      FindClose(search);
      return Existing::refused;
    }
    return GetLastError() == ERROR_FILE_NOT_FOUND ? Existing::none : Existing::refused;
  }
  constexpr DWORD refusedAttributes = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                                      FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_READONLY;
  if ((attributes & refusedAttributes) || !isUsersOwn(path)) return Existing::refused;
  // Others may replace the file meanwhile, as this writer does; they take turns at the rename.
  const Handle file = opened(CreateFileW(
      path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file || GetFileType(file.get()) != FILE_TYPE_DISK) return Existing::refused;
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(file.get(), &information) ||
      (information.dwFileAttributes & refusedAttributes) || information.nFileSizeHigh != 0 ||
      information.nFileSizeLow > profileByteLimit)
    return Existing::refused;
  char buffer[65536];
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &count, nullptr)) return Existing::refused;
    if (count == 0) break;
    bytes.append(buffer, count);
    // A file that grows while it is read, or a device that says it is a file, ends here.
    if (bytes.size() > profileByteLimit) return Existing::refused;
  }
  return isProfileRewritable(bytes) ? Existing::read : Existing::refused;
}

bool writeAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD count = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    if (!WriteFile(file, bytes.data(), chunk, &count, nullptr) || count == 0) return false;
    bytes.remove_prefix(count);
  }
  return true;
}

// A writer killed between making its new file and moving it leaves the file behind, and nothing
// else would ever remove it. The next writer does, for writers that no longer run; a live one's
// may be about to take the settings file's place.
void removeStaleTemporaries(const std::wstring& folder, const std::wstring& name) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(inFolder(folder, L"*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::optional<DWORD> writer = profileTemporaryWriter(found.cFileName, name, MAXDWORD);
    if (!writer || *writer == GetCurrentProcessId()) continue;
    if (const Handle process = opened(OpenProcess(SYNCHRONIZE, FALSE, *writer))) continue;
    // Only an id that names no process at all; one of another user's cannot be opened either.
    if (GetLastError() == ERROR_INVALID_PARAMETER)
      DeleteFileW(inFolder(folder, found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// A new file beside the old one, written, flushed to the disk and moved into the old one's
// place in one step, so that a full disk or a crash leaves the old file or the new, never a
// part; on any failure the new file goes. Where there was no file, the new one takes the place
// only while it is still empty: what came meanwhile, or a link that leads nowhere, stays.
bool replaceFile(const std::wstring& folder, const std::wstring& name, std::string_view bytes,
                 Existing old) {
  static unsigned temporaryCount = 0;
  removeStaleTemporaries(folder, name);
  std::wstring temporary;
  Handle file;
  for (int attempt = 0; attempt < 100 && !file; ++attempt) {
    temporary =
        inFolder(folder, profileTemporaryName(name, GetCurrentProcessId(), temporaryCount++));
    file = opened(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file && GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  if (!file) return false;
  bool written = writeAll(file.get(), bytes) && FlushFileBuffers(file.get());
  written = CloseHandle(file.release()) && written;
  const DWORD replacing = old == Existing::read ? MOVEFILE_REPLACE_EXISTING : 0;
  if (written && MoveFileExW(temporary.c_str(), inFolder(folder, name).c_str(),
                             replacing | MOVEFILE_WRITE_THROUGH))
    return true;
  DeleteFileW(temporary.c_str());
  return false;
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

BOOL writeUserProfileEntries(LPCSTR section, std::span<const ProfileEntry> entries,
                             LPCSTR fileName) {
  if (!section || !fileName || !areProfileEntriesWritable(section, entries)) return FALSE;
  const std::wstring folder = userFolder();
  if (folder.empty()) return FALSE;
  if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    return FALSE;
  if (!isUsersOwnFolder(folder)) return FALSE;
  const std::wstring name = wideFrom(CP_ACP, fileName);
  std::string bytes;
  const Existing old = readExisting(inFolder(folder, name), bytes);
  if (old == Existing::refused) return FALSE;
  // The same rewrite as on Linux, so that both builds leave the same bytes for the same change.
  return replaceFile(folder, name, withProfileEntries(bytes, section, entries), old) ? TRUE
                                                                                    : FALSE;
}
