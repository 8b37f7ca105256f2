// Prints a program's version resource as Windows reads it for the file's properties, one
// "name=value" line each, in UTF-8: the fixed numbers, the first translation and its texts; then
// the version that the program's manifest gives its own assembly, as ManifestVersion, when it has
// a manifest. Exits 1 when the file has no version resource.
//   zof-version-info <file>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

void printUtf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
  std::fputs(bytes.c_str(), stdout);
}

// The four parts of a version as they are written in a file's properties: 1.0.0.0.
void printVersion(const char* name, DWORD high, DWORD low) {
  std::printf("%s=%lu.%lu.%lu.%lu\n", name, static_cast<unsigned long>(HIWORD(high)),
              static_cast<unsigned long>(LOWORD(high)), static_cast<unsigned long>(HIWORD(low)),
              static_cast<unsigned long>(LOWORD(low)));
}

// The version attribute of the manifest's first assemblyIdentity, which is the program's own;
// the ones of the assemblies it depends on come after it. Empty without a manifest.
std::string manifestVersion(const wchar_t* file) {
  HMODULE module =
      LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) return "";
  std::string text;
  if (HRSRC found = FindResourceW(module, CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST)) {
    if (HGLOBAL loaded = LoadResource(module, found)) {
      text.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
    }
  }
  FreeLibrary(module);
  const std::size_t identity = text.find("<assemblyIdentity");
  const std::size_t end = text.find('>', identity);
  const std::size_t attribute = text.find(" version=\"", identity);
  if (identity == std::string::npos || attribute == std::string::npos || attribute > end) return "";
  const std::size_t start = attribute + sizeof " version=\"" - 1;
  return text.substr(start, text.find('"', start) - start);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zof-version-info <file>\n");
    return 2;
  }
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(argv[1], &ignored);
  std::vector<unsigned char> block(size);
  if (size == 0 || !GetFileVersionInfoW(argv[1], 0, size, block.data())) {
    std::fprintf(stderr, "zof-version-info: no version resource (error %lu)\n",
                 static_cast<unsigned long>(GetLastError()));
    return 1;
  }

  void* value = nullptr;
  UINT length = 0;
  if (VerQueryValueW(block.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    printVersion("FixedFileVersion", fixed->dwFileVersionMS, fixed->dwFileVersionLS);
    printVersion("FixedProductVersion", fixed->dwProductVersionMS, fixed->dwProductVersionLS);
    std::printf("FixedFileType=%lu\n", static_cast<unsigned long>(fixed->dwFileType));
  }

  struct Translation {
    WORD language;
    WORD codePage;
  };
  if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length) ||
      length < sizeof(Translation)) {
    std::fprintf(stderr, "zof-version-info: the version resource lists no translation\n");
    return 1;
  }
  const auto* translation = static_cast<const Translation*>(value);
  std::printf("Translation=%04x %04x\n", translation->language, translation->codePage);

  static const wchar_t* const names[] = {
      L"CompanyName",  L"FileDescription", L"FileVersion", L"InternalName",
      L"LegalCopyright", L"OriginalFilename", L"ProductName", L"ProductVersion"};
  for (const wchar_t* name : names) {
    wchar_t path[128];
    swprintf(path, sizeof path / sizeof *path, L"\\StringFileInfo\\%04x%04x\\%ls",
             translation->language, translation->codePage, name);
    if (!VerQueryValueW(block.data(), path, &value, &length)) continue;
    printUtf8(name);
    std::fputs("=", stdout);
    printUtf8(static_cast<const wchar_t*>(value));
    std::fputs("\n", stdout);
  }
  const std::string manifest = manifestVersion(argv[1]);
  if (!manifest.empty()) std::printf("ManifestVersion=%s\n", manifest.c_str());
  return 0;
}
