// The software dialog manager: a modal dialog built from its DLGTEMPLATEEX, with controls by id,
// texts, check states and the grouping of WS_GROUP, and the messages that Windows' dialog
// manager sends for the user's input. Views (GTK, the tests' driver) only read it and feed it
// input; the procedure sees exactly what it would see on Windows.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "platform/soft/kernel/resources.h"
#include "platform/soft/user/dialog_driver.h"
#include "platform/soft/user/user.h"

namespace {

constexpr DWORD wsGroup = 0x00020000;
constexpr DWORD esNumber = 0x2000;
constexpr DWORD buttonTypeMask = 0xF;
constexpr DWORD bsDefPushButton = 0x1;
constexpr DWORD bsAutoCheckBox = 0x3;
constexpr DWORD bsRadioButton = 0x4;
constexpr DWORD bsAutoRadioButton = 0x9;

DWORD buttonType(const DialogControlState& control) {
  return control.layout.className == "BUTTON" ? control.layout.style & buttonTypeMask : ~0u;
}

class Dialog;

// The live dialogs and controls by handle. Handles are small numbers, which no heap object of
// the software GDI can have, so they never name a window of another kind.
struct Registry {
  std::mutex mutex;
  std::map<HWND, std::pair<Dialog*, int>> handles;  // control index, or -1 for the dialog
  std::uintptr_t next = 0x10000;
  DialogView view;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

HWND newHandle() {
  Registry& r = registry();
  const std::uintptr_t value = r.next;
  r.next += 4;
  return reinterpret_cast<HWND>(value);
}

class Dialog final : public DialogDriver {
 public:
  Dialog(DialogTemplate layout, HWND owner, DLGPROC procedure)
      : layoutValue(std::move(layout)), ownerValue(owner), procedure(procedure) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    self = newHandle();
    r.handles[self] = {this, -1};
    for (const DialogTemplateControl& control : layoutValue.controls) {
      DialogControlState state;
      state.layout = control;
      state.handle = newHandle();
      // Statics and buttons start with the template's text; edits take it as well.
      state.text = control.text;
      r.handles[state.handle] = {this, static_cast<int>(states.size())};
      states.push_back(std::move(state));
    }
  }

  ~Dialog() override {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.handles.erase(self);
    for (const DialogControlState& state : states) r.handles.erase(state.handle);
  }

  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  HWND handle() const override { return self; }
  HWND owner() const override { return ownerValue; }
  const DialogTemplate& layout() const override { return layoutValue; }
  const std::vector<DialogControlState>& controls() const override { return states; }
  bool isOpen() const override { return !ended; }

  const DialogControlState& control(int id) const override {
    const int index = indexOf(id);
    if (index < 0) throw std::out_of_range("no control " + std::to_string(id));
    return states[static_cast<std::size_t>(index)];
  }

  bool replaceText(int id, std::string_view keys) override {
    DialogControlState& edit = mutableControl(id);
    const bool digitsOnly = edit.layout.className == "EDIT" && (edit.layout.style & esNumber);
    std::string taken;
    bool allTaken = true;
    for (const char key : keys) {
      if (digitsOnly && (key < '0' || key > '9')) allTaken = false;
      else taken += key;
    }
    edit.text = std::move(taken);
    return allTaken;
  }

  void click(int id) override {
    if (ended) return;
    const int index = indexOf(id);
    if (index < 0) return;
    DialogControlState& button = states[static_cast<std::size_t>(index)];
    const DWORD type = buttonType(button);
    if (type == ~0u || type == 0x7) return;  // statics, edits and group boxes take no clicks
    if (type == bsAutoRadioButton) {
      const auto [first, last] = groupOf(index);
      for (int i = first; i < last; ++i) {
        const DWORD other = buttonType(states[static_cast<std::size_t>(i)]);
        if (other == bsAutoRadioButton || other == bsRadioButton)
          states[static_cast<std::size_t>(i)].check = 0;
      }
      button.check = 1;
    } else if (type == bsAutoCheckBox) {
      button.check = button.check ? 0 : 1;
    }
    command(id, button.handle);
  }

  void pressEnter() override {
    int id = IDOK;
    for (const DialogControlState& state : states)
      if (buttonType(state) == bsDefPushButton) {
        id = state.layout.id;
        break;
      }
    command(id, nullptr);
  }

  void pressEscape() override { command(IDCANCEL, nullptr); }

  void pressCloseButton() override {
    if (ended) return;
    // As Windows' default dialog handling does, an unhandled WM_CLOSE becomes Cancel.
    if (!procedure(self, WM_CLOSE, 0, 0)) command(IDCANCEL, nullptr);
  }

  // The parts the Win32 functions reach.
  INT_PTR send(UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure(self, message, wParam, lParam);
  }
  void end(INT_PTR value) {
    ended = true;
    result = value;
  }
  INT_PTR resultValue() const { return result; }
  DialogControlState* find(int id) {
    const int index = indexOf(id);
    return index < 0 ? nullptr : &states[static_cast<std::size_t>(index)];
  }
  DialogControlState& at(int index) { return states[static_cast<std::size_t>(index)]; }

  // The handle of the first control that takes the keyboard, which WM_INITDIALOG names.
  HWND firstTabStop() const {
    for (const DialogControlState& state : states)
      if (state.layout.style & 0x00010000) return state.handle;
    return nullptr;
  }

 private:
  int indexOf(int id) const {
    for (std::size_t i = 0; i < states.size(); ++i)
      if (states[i].layout.id == id) return static_cast<int>(i);
    return -1;
  }

  DialogControlState& mutableControl(int id) {
    DialogControlState* found = find(id);
    if (!found) throw std::out_of_range("no control " + std::to_string(id));
    return *found;
  }

  // A group runs from a control with WS_GROUP (or the first control) up to the next control
  // with WS_GROUP, as Windows' dialog manager defines it.
  std::pair<int, int> groupOf(int index) const {
    int first = index;
    while (first > 0 && !(states[static_cast<std::size_t>(first)].layout.style & wsGroup)) --first;
    int last = index + 1;
    while (last < static_cast<int>(states.size()) &&
           !(states[static_cast<std::size_t>(last)].layout.style & wsGroup))
      ++last;
    return {first, last};
  }

  void command(int id, HWND control) {
    if (ended) return;
    procedure(self, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
  }

  DialogTemplate layoutValue;
  HWND ownerValue;
  DLGPROC procedure;
  HWND self = nullptr;
  std::vector<DialogControlState> states;
  bool ended = false;
  INT_PTR result = 0;
};

// The dialog and control index behind a handle: {null, -1} for one that names neither.
std::pair<Dialog*, int> lookUp(HWND handle) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto found = r.handles.find(handle);
  if (found == r.handles.end()) return {nullptr, -1};
  return found->second;
}

Dialog* dialogOf(HWND handle) {
  const auto [dialog, index] = lookUp(handle);
  return index == -1 ? dialog : nullptr;
}

// Parses blanks, an optional minus sign when signed, decimal digits and blanks; nullopt for
// anything else or a number outside the range of the 32 bits.
std::optional<long long> decimal(const std::string& text, bool isSigned) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  bool negative = false;
  if (isSigned && at < text.size() && text[at] == '-') {
    negative = true;
    ++at;
  }
  const std::size_t digitsAt = at;
  long long value = 0;
  const long long limit = isSigned ? (negative ? -static_cast<long long>(INT_MIN) : INT_MAX)
                                   : static_cast<long long>(UINT_MAX);
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
    if (value > limit) return std::nullopt;
  }
  if (at == digitsAt) return std::nullopt;
  while (at < text.size() && text[at] == ' ') ++at;
  if (at != text.size()) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace

DialogView setDialogView(DialogView view) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return std::exchange(r.view, std::move(view));
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM parameter) {
  HRSRC found = FindResourceA(instance, templateName, RT_DIALOG);
  if (!found || !procedure) return -1;
  const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(instance, found)));
  auto layout = parseDialogTemplate(bytes, SizeofResource(instance, found));
  if (!layout) return -1;
  DialogView view;
  {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    view = r.view;
  }
  if (!view) {
    std::fprintf(stderr, "zof: no view to show a dialog in\n");
    return -1;
  }
  Dialog dialog(std::move(*layout), owner, procedure);
  dialog.send(WM_INITDIALOG, reinterpret_cast<WPARAM>(dialog.firstTabStop()), parameter);
  if (dialog.isOpen()) view(dialog);
  return dialog.isOpen() ? -1 : dialog.resultValue();
}

BOOL EndDialog(HWND handle, INT_PTR result) {
  Dialog* dialog = dialogOf(handle);
  if (!dialog) return FALSE;
  dialog->end(result);
  return TRUE;
}

HWND GetDlgItem(HWND handle, int id) {
  Dialog* dialog = dialogOf(handle);
  if (!dialog) return nullptr;
  const DialogControlState* control = dialog->find(id);
  return control ? control->handle : nullptr;
}

UINT GetDlgItemInt(HWND handle, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  Dialog* dialog = dialogOf(handle);
  const DialogControlState* control = dialog ? dialog->find(id) : nullptr;
  if (!control) return 0;
  const auto value = decimal(control->text, isSigned != FALSE);
  if (!value) return 0;
  if (translated) *translated = TRUE;
  return static_cast<UINT>(*value);
}

BOOL SetDlgItemInt(HWND handle, int id, UINT value, BOOL isSigned) {
  Dialog* dialog = dialogOf(handle);
  DialogControlState* control = dialog ? dialog->find(id) : nullptr;
  if (!control) return FALSE;
  control->text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  return TRUE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto [dialog, index] = lookUp(window);
  if (!dialog) return 0;
  if (index == -1) return dialog->send(message, wParam, lParam);
  DialogControlState& control = dialog->at(index);
  if (control.layout.className != "BUTTON") return 0;
  switch (message) {
    case BM_GETCHECK: return control.check;
    case BM_SETCHECK: control.check = static_cast<int>(wParam); return 0;
    default: return 0;
  }
}
