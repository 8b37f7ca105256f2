#include "platform/win32/japanese_font.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

int CALLBACK noteFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;  // one is enough
}

// Where the Japanese fonts are missing, as on Windows outside Japan without the Japanese
// supplemental fonts, a substitute of the system's own shows Japanese as boxes. These faces
// show it: IPA's gothic, made to the measures of the dialog's MS PGothic, then those that
// Windows itself brings, from the newest; Yu Gothic UI comes with every Windows 10 and 11.
constexpr std::wstring_view japaneseFaces[] = {L"IPAPGothic", L"Yu Gothic UI", L"Meiryo UI",
                                               L"MS UI Gothic"};

// Whether `face`, which the system has, draws every character of `text` with a glyph of its own.
bool drawsEvery(std::wstring_view face, std::wstring_view text) {
  LOGFONTW font{};
  std::copy(face.begin(), face.end(), font.lfFaceName);
  font.lfHeight = -12;
  font.lfCharSet = DEFAULT_CHARSET;
  HFONT handle = CreateFontIndirectW(&font);
  if (!handle) return false;
  HDC screen = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(screen, handle);
  // Line breaks and tabs are laid out, not drawn, and no face has glyphs for them.
  std::wstring drawn;
  std::ranges::copy_if(text, std::back_inserter(drawn), [](wchar_t c) { return c >= L' '; });
  std::vector<WORD> glyphs(drawn.size());
  const bool all =
      GetGlyphIndicesW(screen, drawn.data(), static_cast<int>(drawn.size()), glyphs.data(),
                       GGI_MARK_NONEXISTING_GLYPHS) == static_cast<DWORD>(drawn.size()) &&
      std::ranges::none_of(glyphs, [](WORD glyph) { return glyph == 0xFFFF; });
  SelectObject(screen, previous);
  ReleaseDC(nullptr, screen);
  DeleteObject(handle);
  return all;
}

}  // namespace

bool hasTypeface(std::wstring_view face) {
  LOGFONTW font{};
  if (face.empty() || face.size() >= LF_FACESIZE) return false;
  std::copy(face.begin(), face.end(), font.lfFaceName);
  font.lfCharSet = DEFAULT_CHARSET;
  bool found = false;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &font, noteFamily, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

std::wstring japaneseTypefaceFor(std::wstring_view text) {
  for (std::wstring_view face : japaneseFaces)
    if (hasTypeface(face) && drawsEvery(face, text)) return std::wstring(face);
  return {};
}
