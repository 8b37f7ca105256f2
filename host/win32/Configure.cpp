#include "host/win32/Configure.h"

#include <algorithm>
#include <string>
#include <vector>

#include "host/DialogFont.h"
#include "platform/scrnsave.h"

namespace {

int CALLBACK noteFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;  // one is enough
}

bool hasFont(std::u16string_view face) {
  LOGFONTW font{};
  if (face.empty() || face.size() >= LF_FACESIZE) return false;
  std::transform(face.begin(), face.end(), font.lfFaceName,
                 [](char16_t unit) { return static_cast<wchar_t>(unit); });
  font.lfCharSet = DEFAULT_CHARSET;
  bool found = false;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &font, noteFamily, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

// Where the template's Japanese font is missing, as it is on Windows outside Japan without the
// Japanese supplemental fonts, a substitute of the system's own would show the labels as boxes.
// These faces show them: IPA's gothic, made to the template font's measures, then those that
// Windows itself brings, from the newest.
constexpr std::u16string_view japaneseFaces[] = {u"IPAPGothic", u"Yu Gothic UI", u"Meiryo UI",
                                                 u"MS UI Gothic"};

// The dialog's template with a font that this system has, when it lacks the template's own and
// has one of the faces above; else empty.
std::vector<unsigned char> templateWithAFontAtHand(HRSRC resource) {
  const HGLOBAL loaded = resource ? LoadResource(hMainInstance, resource) : nullptr;
  const auto* bytes = static_cast<const unsigned char*>(loaded ? LockResource(loaded) : nullptr);
  if (!bytes) return {};
  const std::size_t size = SizeofResource(hMainInstance, resource);
  if (hasFont(typefaceOf(bytes, size))) return {};
  for (std::u16string_view face : japaneseFaces)
    if (hasFont(face)) return withTypeface(bytes, size, face);
  return {};
}

}  // namespace

int runConfiguration(HWND owner) {
  if (!RegisterDialogClasses(hMainInstance)) return 0;
  // The wide forms, since the ANSI ones would turn the template's texts into the system's code
  // page, and every Japanese label into '?' where that is not 932.
  const HRSRC resource = FindResourceW(hMainInstance, MAKEINTRESOURCEW(DLG_SCRNSAVECONFIGURE),
                                       MAKEINTRESOURCEW(5));  // RT_DIALOG
  const std::vector<unsigned char> otherFont = templateWithAFontAtHand(resource);
  if (otherFont.empty())
    DialogBoxParamW(hMainInstance, MAKEINTRESOURCEW(DLG_SCRNSAVECONFIGURE), owner,
                    ScreenSaverConfigureDialog, 0);
  else
    DialogBoxIndirectParamW(hMainInstance, reinterpret_cast<LPCDLGTEMPLATEW>(otherFont.data()),
                            owner, ScreenSaverConfigureDialog, 0);
  return 0;
}
