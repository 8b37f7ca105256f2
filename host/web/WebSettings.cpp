// The settings page: dialog 2003 of the program's resources, open in the dialog manager's model
// for as long as the page shows it. A page cannot wait for a modal dialog to end, so the page's
// glue (zof-settings.js) draws the model's controls as they stand, hands each of the user's
// inputs to the model, and draws it again; the procedure reads and writes only the model, as it
// does under every other view. Message boxes cannot wait either: each is kept, for the page to
// show, and counts as dismissed with OK, the one button the dialog's boxes have.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scrnsave.h"
#include "platform/soft/kernel/resources.h"
#include "platform/soft/user/dialog_driver.h"
#include "platform/soft/user/icon.h"
#include "platform/soft/user/views.h"

namespace {

// An icon static takes the size of its icon, as on Windows: a standard icon's.
constexpr int iconSize = 32;

struct SettingsPage {
  std::unique_ptr<DialogDriver> dialog;
  std::vector<ShownMessageBox> messages;
  std::string state;  // the last state handed to the page, valid until the next
  IconPicture icon;   // the last icon handed to the page, valid until the next
};

SettingsPage& settingsPage() {
  static SettingsPage page;
  return page;
}

const char* kindName(DialogControlKind kind) {
  switch (kind) {
    case DialogControlKind::pushButton: return "pushButton";
    case DialogControlKind::defaultPushButton: return "defaultPushButton";
    case DialogControlKind::checkBox: return "checkBox";
    case DialogControlKind::autoCheckBox: return "autoCheckBox";
    case DialogControlKind::radioButton: return "radioButton";
    case DialogControlKind::autoRadioButton: return "autoRadioButton";
    case DialogControlKind::groupBox: return "groupBox";
    case DialogControlKind::edit: return "edit";
    case DialogControlKind::text: return "text";
    case DialogControlKind::icon: return "icon";
    case DialogControlKind::unsupported: return "unsupported";
  }
  return "unsupported";
}

const char* alignmentName(DialogTextAlignment alignment) {
  switch (alignment) {
    case DialogTextAlignment::centre: return "center";
    case DialogTextAlignment::right: return "right";
    case DialogTextAlignment::left: return "left";
  }
  return "left";
}

// A JSON string of UTF-8 text.
void appendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

void appendField(std::string& out, const char* name, std::string_view text) {
  out += '"';
  out += name;
  out += "\":";
  appendQuoted(out, text);
  out += ',';
}

void appendField(std::string& out, const char* name, long long number) {
  out += '"';
  out += name;
  out += "\":";
  out += std::to_string(number);
  out += ',';
}

// Ends an object or array whose last member left a comma.
void close(std::string& out, char bracket) {
  if (out.back() == ',') out.back() = bracket;
  else out += bracket;
}

std::string stateOf(const DialogDriver* dialog, const std::vector<ShownMessageBox>& messages) {
  std::string out = "{";
  const bool isOpen = dialog && dialog->isOpen();
  appendField(out, "open", isOpen ? 1 : 0);
  if (dialog && !isOpen) appendField(out, "result", dialog->result());
  out += "\"messages\":[";
  for (const ShownMessageBox& box : messages) {
    out += '{';
    appendField(out, "caption", box.shownCaption);
    appendField(out, "text", box.shownText);
    close(out, '}');
    out += ',';
  }
  close(out, ']');
  out += ',';
  if (isOpen) {
    const DialogTemplate& layout = dialog->layout();
    appendField(out, "caption", layout.caption);
    appendField(out, "width", layout.width);
    appendField(out, "height", layout.height);
    appendField(out, "pointSize", dialogPointSize(layout));
    appendField(out, "typeface", layout.typeface);
    const DialogControlState* focus = dialog->focus();
    appendField(out, "focus", focus ? focus - dialog->controls().data() : -1);
    out += "\"controls\":[";
    for (const DialogControlState& control : dialog->controls()) {
      out += '{';
      appendField(out, "id", control.layout.id);
      appendField(out, "kind", kindName(control.kind));
      appendField(out, "x", control.layout.x);
      appendField(out, "y", control.layout.y);
      appendField(out, "width", control.layout.width);
      appendField(out, "height", control.layout.height);
      appendField(out, "group", control.group);
      appendField(out, "tabStop", control.tabStop ? 1 : 0);
      appendField(out, "digitsOnly", control.digitsOnly ? 1 : 0);
      appendField(out, "alignment", alignmentName(control.alignment));
      appendField(out, "centredVertically", control.centredVertically ? 1 : 0);
      appendField(out, "text", control.text);
      appendField(out, "check", control.check);
      close(out, '}');
      out += ',';
    }
    close(out, ']');
    out += ',';
  }
  close(out, '}');
  return out;
}

DialogDriver* openedDialog() {
  SettingsPage& page = settingsPage();
  return page.dialog && page.dialog->isOpen() ? page.dialog.get() : nullptr;
}

}  // namespace

extern "C" {

// Opens the dialog afresh from the settings that the page's storage keeps, in place of one that
// the page had open; false when the program's template is missing or the saver keeps it shut.
EMSCRIPTEN_KEEPALIVE int zofSettingsOpen() {
  SettingsPage& page = settingsPage();
  page.dialog.reset();
  setMessageBoxView([](const ShownMessageBox& box) { settingsPage().messages.push_back(box); });
  if (!RegisterDialogClasses(hMainInstance)) return 0;
  HRSRC found = FindResourceA(hMainInstance, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), RT_DIALOG);
  if (!found) return 0;
  const auto* bytes =
      static_cast<const unsigned char*>(LockResource(LoadResource(hMainInstance, found)));
  auto layout = parseDialogTemplate(bytes, SizeofResource(hMainInstance, found));
  if (!layout) return 0;
  page.dialog = openDialog(std::move(*layout), nullptr, ScreenSaverConfigureDialog, 0);
  return page.dialog ? 1 : 0;
}

// The dialog as JSON, valid until the next call: whether it is open, the messages shown since
// the last call, while open its caption, size in dialog units, font, the index of the control
// that has the keyboard and the controls, and once ended EndDialog's result.
EMSCRIPTEN_KEEPALIVE const char* zofSettingsState() {
  SettingsPage& page = settingsPage();
  page.state = stateOf(page.dialog.get(), page.messages);
  page.messages.clear();
  return page.state.c_str();
}

// What the user typed into an edit, now its whole text; false when the edit refused a key.
EMSCRIPTEN_KEEPALIVE int zofSettingsType(int id, const char* text) {
  DialogDriver* dialog = openedDialog();
  try {
    return dialog && dialog->replaceText(id, text) ? 1 : 0;
  } catch (const std::out_of_range&) {
    return 0;
  }
}

EMSCRIPTEN_KEEPALIVE void zofSettingsClick(int id) {
  if (DialogDriver* dialog = openedDialog()) dialog->click(id);
}

EMSCRIPTEN_KEEPALIVE void zofSettingsEnter() {
  if (DialogDriver* dialog = openedDialog()) dialog->pressEnter();
}

EMSCRIPTEN_KEEPALIVE void zofSettingsEscape() {
  if (DialogDriver* dialog = openedDialog()) dialog->pressEscape();
}

EMSCRIPTEN_KEEPALIVE void zofSettingsClose() {
  if (DialogDriver* dialog = openedDialog()) dialog->pressCloseButton();
}

// Tab, or Shift+Tab when `backwards` is non-zero.
EMSCRIPTEN_KEEPALIVE void zofSettingsTab(int backwards) {
  if (DialogDriver* dialog = openedDialog()) dialog->pressTab(backwards != 0);
}

// An arrow key, Left or Up when `backwards` is non-zero; false when the control that has the
// keyboard keeps it for itself.
EMSCRIPTEN_KEEPALIVE int zofSettingsArrow(int backwards) {
  DialogDriver* dialog = openedDialog();
  return dialog && dialog->pressArrow(backwards != 0) ? 1 : 0;
}

// The keyboard went to the control with `id`, by a click or from the rest of the page; false
// when that control does not take it.
EMSCRIPTEN_KEEPALIVE int zofSettingsFocus(int id) {
  DialogDriver* dialog = openedDialog();
  return dialog && dialog->setFocus(id) ? 1 : 0;
}

// The 32 x 32 picture of an icon static, in the canvas's byte order, whose group the control's
// text names; null when the program has none such.
EMSCRIPTEN_KEEPALIVE const unsigned char* zofSettingsIcon(const char* name) {
  SettingsPage& page = settingsPage();
  auto picture = loadIconPicture(name, iconSize);
  if (!picture) return nullptr;
  page.icon = std::move(*picture);
  return page.icon.rgba.data();
}

}  // extern "C"
