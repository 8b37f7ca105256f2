#include "host/win32/Configure.h"

#include <string>
#include <vector>

#include "host/DialogFont.h"
#include "platform/scrnsave.h"
#include "platform/win32/japanese_font.h"

namespace {

// The dialog's template with a font that this system has, when it lacks the template's own and
// has one that shows Japanese; else empty. Where the template's Japanese font is missing, a
// substitute of the system's own would show the labels as boxes.
std::vector<unsigned char> templateWithAFontAtHand(HRSRC resource) {
  const HGLOBAL loaded = resource ? LoadResource(hMainInstance, resource) : nullptr;
  const auto* bytes = static_cast<const unsigned char*>(loaded ? LockResource(loaded) : nullptr);
  if (!bytes) return {};
  const std::size_t size = SizeofResource(hMainInstance, resource);
  const std::u16string templateFace = typefaceOf(bytes, size);
  if (hasTypeface(std::wstring(templateFace.begin(), templateFace.end()))) return {};
  const std::wstring face = japaneseTypefaceFor({});
  if (face.empty()) return {};
  return withTypeface(bytes, size, std::u16string(face.begin(), face.end()));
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
