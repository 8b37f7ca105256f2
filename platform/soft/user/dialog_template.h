// A dialog template in the extended format (DLGTEMPLATEEX) as the dialog manager reads it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/soft/types.h"

struct DialogTemplateControl {
  DWORD helpId = 0;
  DWORD extendedStyle = 0;
  DWORD style = 0;
  short x = 0, y = 0, width = 0, height = 0;
  int id = 0;  // the template's 32 bits, signed: -1 for the controls nobody addresses
  // Upper case, whether the template names the class or gives its predefined number.
  std::string className;
  std::string text;  // UTF-8; a text given as a resource number reads "#<number>"
  bool operator==(const DialogTemplateControl&) const = default;
};

struct DialogTemplate {
  DWORD helpId = 0;
  DWORD extendedStyle = 0;
  DWORD style = 0;
  short x = 0, y = 0, width = 0, height = 0;
  std::string menu;       // empty: no menu
  std::string className;  // empty: the standard dialog class
  std::string caption;    // UTF-8
  // Present only with DS_SETFONT.
  WORD pointSize = 0;
  WORD weight = 0;
  BYTE italic = 0;
  BYTE charset = 0;
  std::string typeface;  // UTF-8
  std::vector<DialogTemplateControl> controls;
  bool operator==(const DialogTemplate&) const = default;
};

// The dialog's font size in points: the template's, or Windows' 9 points for a template without
// DS_SETFONT.
inline WORD dialogPointSize(const DialogTemplate& layout) {
  return layout.pointSize ? layout.pointSize : 9;
}

// Null for bytes that are no extended template or end before its last control does.
std::optional<DialogTemplate> parseDialogTemplate(const unsigned char* bytes, std::size_t size);

// The UTF-8 form of UTF-16 text, as resources hold their texts.
std::string utf8FromUtf16(const std::u16string& text);
// The UTF-8 form of text in the Windows code page `codePage`, such as the code page 932 of the
// texts that the saver passes to the ANSI functions; null reads as empty.
std::string utf8FromCodePage(UINT codePage, const char* text);
