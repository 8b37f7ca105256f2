// Any bytes as dialog 2003: the template reader reads nothing past their end, gives as many
// controls as the header counts, only text that GTK can show, and the same template when more
// bytes follow. A template it takes opens through DialogBoxParamA with the saver's own procedure,
// goes through every click, Enter, the close button and Escape, and leaves no handle behind.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/resource_image.h"
#include "platform/scrnsave.h"
#include "platform/soft/test_hooks.h"
#include "platform/soft/user/dialog_driver.h"
#include "platform/soft/user/dialog_template.h"
#include "platform/soft/user/views.h"
#include "platform/win.h"
#include "res/resource.h"

namespace {

constexpr WORD dialogType = 5;  // RT_DIALOG

// GTK refuses a label that is not UTF-8, so the reader must give nothing else: no overlong
// form, no surrogate, nothing past U+10FFFF, no NUL.
bool isUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80        ? 1
                               : lead >> 5 == 0x6  ? 2
                               : lead >> 4 == 0xE  ? 3
                               : lead >> 3 == 0x1E ? 4
                                                   : 0;
    if (length == 0 || lead == 0 || i + length > text.size()) return false;
    std::uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if (next >> 6 != 2) return false;
      c = c << 6 | (next & 0x3F);
    }
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < smallest[length] || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) return false;
    i += length;
  }
  return true;
}

bool allUtf8(const DialogTemplate& dialog) {
  for (const std::string* text :
       {&dialog.menu, &dialog.className, &dialog.caption, &dialog.typeface})
    if (!isUtf8(*text)) return false;
  for (const DialogTemplateControl& control : dialog.controls)
    if (!isUtf8(control.className) || !isUtf8(control.text)) return false;
  return true;
}

// Walks the keyboard round the tab stops and through each group with the arrows, which may
// select radio buttons; types into every edit, clicks every control, then ends the dialog each
// way a user can; the first of these that the procedure takes as OK or Cancel ends it, and the
// rest find it closed.
void work(DialogDriver& dialog) {
  for (std::size_t step = 0; step <= dialog.controls().size(); ++step) {
    dialog.pressTab(step % 2 == 1);
    dialog.pressTab(false);
    dialog.pressArrow(step % 3 == 0);
    const DialogControlState* focus = dialog.focus();
    if (focus && (focus->kind == DialogControlKind::groupBox ||
                  focus->kind == DialogControlKind::text || focus->kind == DialogControlKind::icon ||
                  focus->kind == DialogControlKind::unsupported)) {
      std::fprintf(stderr, "the keyboard went to a control that does not take it\n");
      std::abort();
    }
  }
  std::vector<int> ids;
  for (const DialogControlState& control : dialog.controls()) ids.push_back(control.layout.id);
  // Out of range for every count, so that OK brings up the range messages.
  for (const DialogControlState& control : dialog.controls())
    if (control.kind == DialogControlKind::edit) dialog.replaceText(control.layout.id, "300");
  for (const int id : ids)
    if (id != IDOK && id != IDCANCEL) dialog.click(id);
  dialog.pressEnter();
  dialog.pressCloseButton();
  dialog.pressEscape();
  if (dialog.isOpen()) {
    std::fprintf(stderr, "Escape left the dialog open\n");
    std::abort();
  }
}

struct Viewer {
  Viewer() {
    // Nowhere to keep settings: Load gives the defaults and OK's Save fails at once, which the
    // dialog ignores, so that no input touches the disk.
    setenv("ZOF_CONFIG_DIR", "/dev/null/zof", 1);
    setDialogView([this](DialogDriver& dialog) {
      opened = dialog.handle();
      work(dialog);
    });
    setMessageBoxView([](const ShownMessageBox&) {});
  }
  HWND opened = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Viewer viewer;
  const fuzz::ExactCopy bytes(data, size);
  const std::optional<DialogTemplate> dialog = parseDialogTemplate(bytes.bytes.get(), bytes.size);
  if (dialog) {
    const WORD count = static_cast<WORD>(data[16] | data[17] << 8);
    if (dialog->controls.size() != count) {
      std::fprintf(stderr, "%zu controls read, the header counts %u\n", dialog->controls.size(),
                   unsigned{count});
      std::abort();
    }
    if (!allUtf8(*dialog)) {
      std::fprintf(stderr, "a text is not UTF-8\n");
      std::abort();
    }
  }
  // A resource's size may take in the padding after it.
  std::vector<unsigned char> longer(data, data + size);
  longer.insert(longer.end(), {0xFF, 0xFF, 0, 0});
  if (dialog && parseDialogTemplate(longer.data(), longer.size()) != dialog) {
    std::fprintf(stderr, "bytes after the template changed it\n");
    std::abort();
  }

  const fuzz::ExactCopy image(fuzz::imageAround(dialogType, DLG_SCRNSAVECONFIGURE, data, size));
  const ResourceImage previous = registerResourceImage({image.bytes.get(), image.size});
  viewer.opened = nullptr;
  const INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), nullptr,
                                         ScreenSaverConfigureDialog, 0);
  registerResourceImage(previous);
  takeShownMessageBoxes();
  if (!dialog) {
    if (result != -1 || viewer.opened) std::abort();
    return 0;
  }
  if (!viewer.opened || (result != IDOK && result != IDCANCEL)) {
    std::fprintf(stderr, "the dialog ended with %lld\n", static_cast<long long>(result));
    std::abort();
  }
  // Once closed, its handles name nothing, so a late call cannot reach freed controls.
  if (EndDialog(viewer.opened, IDOK)) std::abort();
  for (const DialogTemplateControl& control : dialog->controls)
    if (GetDlgItem(viewer.opened, control.id)) std::abort();
  return 0;
}
