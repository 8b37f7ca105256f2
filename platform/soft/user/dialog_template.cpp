// Reads DLGTEMPLATEEX: a fixed header, three variable fields (menu, class, caption), the font
// when DS_SETFONT is set, then each control on a four-byte boundary with its class, its text and
// its creation data. Every read is checked against the end, since the bytes come from outside.
#include "platform/soft/user/dialog_template.h"

#ifdef ZOF_WEB_PAGE
#include <emscripten/emscripten.h>

#include <cstring>
#else
#include <iconv.h>
#endif

#include <cerrno>
#include <cstdint>

#include "platform/soft/user/dialog_styles.h"

namespace {

// Turns a dialog resource into a DialogTemplate whose texts are UTF-8. parseDialogTemplate walks
// the bytes once, front to back, through a Reader, so fields must be asked for in the order they
// are stored. A read past the end yields zero and leaves the Reader failed for good, which lets
// the parser read on and test ok() late. utf8FromUtf16 converts the texts met on the way, while
// utf8FromCodePage stands apart and relies on iconv.
class Reader {
 public:
  Reader(const unsigned char* bytes, std::size_t size) : bytes(bytes), size(size) {}

  bool ok() const { return good; }
  std::size_t position() const { return at; }

  WORD word() {
    if (!need(2)) return 0;
    // Put together from single bytes, low byte first, so neither the host's byte order nor an odd
    // address matters.
    const WORD value = static_cast<WORD>(bytes[at] | bytes[at + 1] << 8);
    at += 2;
    return value;
  }
  DWORD dword() {
    // Read in a statement of its own, because the operands of | may be evaluated in either order
    // and the low word comes first.
    const DWORD low = word();
    return low | static_cast<DWORD>(word()) << 16;
  }
  BYTE byte() {
    if (!need(1)) return 0;
    return bytes[at++];
  }
  std::u16string string() {
    std::u16string text;
    // Past the end word() gives 0, so a string without its terminator ends the loop as well and
    // leaves ok() false.
    for (char16_t c = static_cast<char16_t>(word()); good && c; c = static_cast<char16_t>(word()))
      text += c;
    return text;
  }
  // A field that is either 0xFFFF and a number, or a string.
  std::optional<WORD> numberOr(std::u16string& text) {
    // Nullopt means either that `text` was filled or that the bytes ran out; ok() tells which. The
    // bytes FF FF 80 00 give the number 0x80.
    if (!need(2)) return std::nullopt;
    if (bytes[at] == 0xFF && bytes[at + 1] == 0xFF) {
      at += 2;
      return word();
    }
    text = string();
    return std::nullopt;
  }
  void skip(std::size_t count) {
    if (need(count)) at += count;
  }
  // Counts from the start of the template: position 18 skips 2 bytes, and position 20 none, thanks
  // to the outer remainder.
  void alignTo4() { skip((4 - at % 4) % 4); }

 private:
  bool need(std::size_t count) {
    // `at` never passes `size`, so the subtraction cannot wrap, whereas at + count could.
    if (!good || size - at < count) good = false;
    return good;
  }

  const unsigned char* bytes;
  std::size_t size;
  std::size_t at = 0;
  bool good = true;
};

// Changes ASCII letters only, so the bytes of longer UTF-8 characters stay intact. Class names are
// compared in upper case later.
std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The classes that a template may give by number.
std::string predefinedClass(WORD number) {
  switch (number) {
    case 0x80: return "BUTTON";
    case 0x81: return "EDIT";
    case 0x82: return "STATIC";
    case 0x83: return "LISTBOX";
    case 0x84: return "SCROLLBAR";
    case 0x85: return "COMBOBOX";
    default: return "#" + std::to_string(number);
  }
}

std::string textField(Reader& reader) {
  std::u16string text;
  if (const auto number = reader.numberOr(text)) return "#" + std::to_string(*number);
  return utf8FromUtf16(text);
}

}  // namespace

std::string utf8FromUtf16(const std::u16string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;  // a lone surrogate has no UTF-8 form
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

#ifdef ZOF_WEB_PAGE
// The browser's page decodes with the browser's own decoders: musl's iconv would bring its tables
// of every Chinese, Japanese and Korean character set into the module, three times its size.
// The browser reads Windows' Japanese code page as "shift_jis", of which it is the superset that
// the browser decodes. -1 for a code page it does not know.
EM_JS(int, decodedLength, (unsigned codePage, const char* text, int size), {
  const label = codePage === 932 ? "shift_jis" : "windows-" + codePage;
  try {
    Module.zofDecoded = new TextDecoder(label).decode(HEAPU8.subarray(text, text + size));
  } catch (error) {
    return -1;
  }
  return lengthBytesUTF8(Module.zofDecoded);
});

// Copies the text that decodedLength decoded as UTF-8, with a terminating zero.
EM_JS(void, copyDecoded, (char* out, int room), {
  stringToUTF8(Module.zofDecoded, out, room);
  delete Module.zofDecoded;
});

std::string utf8FromCodePage(UINT codePage, const char* text) {
  if (!text) return {};
  const int length = decodedLength(codePage, text, static_cast<int>(std::strlen(text)));
  if (length < 0) return text;
  std::string out(static_cast<std::size_t>(length) + 1, '\0');
  copyDecoded(out.data(), length + 1);
  out.resize(static_cast<std::size_t>(length));
  return out;
}
#else
// A byte that is no character of the code page becomes U+FFFD, so that a broken text still
// shows where it breaks.
std::string utf8FromCodePage(UINT codePage, const char* text) {
  if (!text) return {};
  const std::string name = "CP" + std::to_string(codePage);
  iconv_t converter = iconv_open("UTF-8", name.c_str());
  // musl, the C library of the WebAssembly unit tests, knows Windows' Japanese code page only as
  // Shift_JIS, which holds every character of the dialog's texts.
  if (converter == reinterpret_cast<iconv_t>(-1) && codePage == 932)
    converter = iconv_open("UTF-8", "SHIFT_JIS");
  if (converter == reinterpret_cast<iconv_t>(-1)) return text;
  std::string in = text, out;
  char* from = in.data();
  std::size_t left = in.size();
  char buffer[256];
  while (left > 0) {
    char* to = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t done = iconv(converter, &from, &left, &to, &room);
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out += "\xEF\xBF\xBD";
      ++from;
      --left;
    }
  }
  iconv_close(converter);
  return out;
}
#endif

std::optional<DialogTemplate> parseDialogTemplate(const unsigned char* bytes, std::size_t size) {
  Reader reader(bytes, size);
  // The order of the two reads is fixed by ||, and an empty input fails the first test because
  // word() then gives 0.
  if (reader.word() != 1 || reader.word() != 0xFFFF) return std::nullopt;
  DialogTemplate dialog;
  dialog.helpId = reader.dword();
  dialog.extendedStyle = reader.dword();
  dialog.style = reader.dword();
  const WORD count = reader.word();
  // The cast restores the sign: 0xFFFF is -1.
  dialog.x = static_cast<short>(reader.word());
  dialog.y = static_cast<short>(reader.word());
  dialog.width = static_cast<short>(reader.word());
  dialog.height = static_cast<short>(reader.word());
  dialog.menu = textField(reader);
  {
    std::u16string name;
    if (const auto number = reader.numberOr(name)) dialog.className = predefinedClass(*number);
    else dialog.className = upper(utf8FromUtf16(name));
  }
  dialog.caption = utf8FromUtf16(reader.string());
  if (dialog.style & DS_SETFONT) {
    dialog.pointSize = reader.word();
    dialog.weight = reader.word();
    dialog.italic = reader.byte();
    dialog.charset = reader.byte();
    dialog.typeface = utf8FromUtf16(reader.string());
  }
  // Testing ok() ends the loop at the first control that runs out of bytes, so a large count over
  // short data does not fill the list with empty controls.
  for (WORD i = 0; i < count && reader.ok(); ++i) {
    reader.alignTo4();
    DialogTemplateControl control;
    control.helpId = reader.dword();
    control.extendedStyle = reader.dword();
    control.style = reader.dword();
    control.x = static_cast<short>(reader.word());
    control.y = static_cast<short>(reader.word());
    control.width = static_cast<short>(reader.word());
    control.height = static_cast<short>(reader.word());
    control.id = static_cast<int>(reader.dword());
    std::u16string name;
    if (const auto number = reader.numberOr(name)) control.className = predefinedClass(*number);
    else control.className = upper(utf8FromUtf16(name));
    control.text = textField(reader);
    reader.skip(reader.word());  // creation data, which no control of ours reads
    dialog.controls.push_back(std::move(control));
  }
  // One test covers all the reads above, as a failed Reader does not recover; a partly read dialog
  // is discarded.
  if (!reader.ok()) return std::nullopt;
  return dialog;
}
