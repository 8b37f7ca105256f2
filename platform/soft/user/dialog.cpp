// The software dialog manager: a modal dialog built from its DLGTEMPLATEEX, with controls by id,
// as dialog_controls classifies them, their texts and check states, and the messages that
// Windows' dialog manager sends for the user's input. Views (GTK, the tests' driver) only read it
// and feed it input; the procedure sees exactly what it would see on Windows.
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

// The controls of the BUTTON class, which alone answer BM_GETCHECK and BM_SETCHECK.
bool isButton(DialogControlKind kind) {
  switch (kind) {
    case DialogControlKind::pushButton:
    case DialogControlKind::defaultPushButton:
    case DialogControlKind::checkBox:
    case DialogControlKind::autoCheckBox:
    case DialogControlKind::radioButton:
    case DialogControlKind::autoRadioButton:
    case DialogControlKind::groupBox: return true;
    case DialogControlKind::edit:
    case DialogControlKind::text:
    case DialogControlKind::icon:
    case DialogControlKind::unsupported: return false;
  }
  // Reached only by a value outside the enumeration. The switch has no default, which lets a
  // compiler warn when a new kind is missing from it.
  return false;
}

bool isRadioButton(DialogControlKind kind) {
  return kind == DialogControlKind::radioButton || kind == DialogControlKind::autoRadioButton;
}

// The controls that can have the keyboard: a group box only frames others, and a static or a
// control of a class this dialog manager lacks has nothing to type into or press.
bool takesFocus(DialogControlKind kind) {
  return (isButton(kind) && kind != DialogControlKind::groupBox) || kind == DialogControlKind::edit;
}

class Dialog;

// The live dialogs and controls by handle. Handles are small numbers, which no heap object of
// the software GDI can have, so they never name a window of another kind.
struct Registry {
  // Guards the handles, the counter and the view. It is not recursive, so no code that holds it
  // may call the dialog procedure or a view, which look up handles themselves.
  std::mutex mutex;
  std::map<HWND, std::pair<Dialog*, int>> handles;  // control index, or -1 for the dialog
  // Grows by 4 for each handle and is not lowered when a dialog goes, so a stale handle finds
  // nothing instead of a newer dialog.
  std::uintptr_t next = 0x10000;
  DialogView view;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

// Takes no lock itself: the caller must hold the registry's mutex, as Dialog's constructor does.
HWND newHandle() {
  Registry& r = registry();
  const std::uintptr_t value = r.next;
  r.next += 4;
  return reinterpret_cast<HWND>(value);
}

class Dialog final : public DialogDriver {
 public:
  Dialog(DialogTemplate layout, HWND owner, DLGPROC procedure)
      : layoutValue(std::move(layout)),
        ownerValue(owner),
        procedure(procedure),
        states(dialogControlsOf(layoutValue)) {
    for (const DialogControlState& state : states) tabStops.push_back(state.tabStop);
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    self = newHandle();
    r.handles[self] = {this, -1};
    for (std::size_t i = 0; i < states.size(); ++i) {
      states[i].handle = newHandle();
      r.handles[states[i].handle] = {this, static_cast<int>(i)};
    }
  }

  ~Dialog() override {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.handles.erase(self);
    for (const DialogControlState& state : states) r.handles.erase(state.handle);
  }

  // The registry holds this object's address. A copy would carry handles that lead to the
  // original, and its destructor would erase them.
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  HWND handle() const override { return self; }
  HWND owner() const override { return ownerValue; }
  const DialogTemplate& layout() const override { return layoutValue; }
  const std::vector<DialogControlState>& controls() const override { return states; }
  bool isOpen() const override { return !ended; }
  INT_PTR result() const override { return resultValue; }

  const DialogControlState& control(int id) const override {
    const int index = indexOf(id);
    if (index < 0) throw std::out_of_range("no control " + std::to_string(id));
    return states[static_cast<std::size_t>(index)];
  }

  // Each byte is judged alone and the refused ones are dropped: "12a3" typed into a digits-only
  // edit leaves "123" and returns false. Other edits keep every byte, so a longer UTF-8 character
  // is not split.
  bool replaceText(int id, std::string_view keys) override {
    DialogControlState& edit = mutableControl(id);
    std::string taken;
    bool allTaken = true;
    for (const char key : keys) {
      if (takesTyped(edit, std::string_view(&key, 1))) taken += key;
      else allTaken = false;
    }
    edit.text = std::move(taken);
    return allTaken;
  }

  void click(int id) override {
    const int index = indexOf(id);
    if (index >= 0) clickAt(index);
  }

  void clickAt(int index) {
    if (ended) return;
    DialogControlState& button = states[static_cast<std::size_t>(index)];
    if (!isButton(button.kind) || button.kind == DialogControlKind::groupBox) return;
    focusIndex = index;
    if (button.kind == DialogControlKind::autoRadioButton) {
      for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].group == button.group && isRadioButton(states[i].kind))
          setCheck(static_cast<int>(i), BST_UNCHECKED);
      setCheck(index, BST_CHECKED);
    } else if (button.kind == DialogControlKind::autoCheckBox) {
      button.check = button.check ? BST_UNCHECKED : BST_CHECKED;
    }
    command(button.layout.id, button.handle);
  }

  // The command carries the button's id but a null control handle, unlike a click. At most one
  // control is marked as default, so the first match is the only one.
  void pressEnter() override {
    int id = IDOK;
    for (const DialogControlState& state : states)
      if (state.isDefault) {
        id = state.layout.id;
        break;
      }
    command(id, nullptr);
  }

  void pressEscape() override { command(IDCANCEL, nullptr); }

  void pressCloseButton() override {
    // The WM_CLOSE call below goes straight to the procedure, past the check in command(), so an
    // ended dialog has to be stopped here.
    if (ended) return;
    // As Windows' default dialog handling does, an unhandled WM_CLOSE becomes Cancel.
    if (!procedure(self, WM_CLOSE, 0, 0)) command(IDCANCEL, nullptr);
  }

  const DialogControlState* focus() const override {
    return focusIndex < 0 ? nullptr : &states[static_cast<std::size_t>(focusIndex)];
  }

  bool setFocus(int id) override {
    const int index = indexOf(id);
    if (index < 0 || !takesFocus(at(index).kind)) return false;
    focusIndex = index;
    return true;
  }

  void pressTab(bool backwards) override {
    if (ended) return;
    const int count = static_cast<int>(states.size());
    // Without the keyboard anywhere, Tab starts at the first control and Shift+Tab at the last.
    const int from = focusIndex >= 0 ? focusIndex : (backwards ? 0 : count - 1);
    for (int step = 1; step <= count; ++step) {
      const int index = (from + (backwards ? count - step : step)) % count;
      if (tabStops[static_cast<std::size_t>(index)] && takesFocus(at(index).kind)) {
        focusIndex = index;
        return;
      }
    }
  }

  bool pressArrow(bool backwards) override {
    if (ended || focusIndex < 0 || at(focusIndex).kind == DialogControlKind::edit) return false;
    const int group = at(focusIndex).group;
    // A group is a run of controls in template order, so its first and last are found by
    // walking out from the control that has the keyboard.
    int first = focusIndex, last = focusIndex;
    while (first > 0 && at(first - 1).group == group) --first;
    while (last + 1 < static_cast<int>(states.size()) && at(last + 1).group == group) ++last;
    const int size = last - first + 1;
    for (int step = 1; step < size; ++step) {
      const int index = first + (focusIndex - first + (backwards ? size - step : step)) % size;
      const DialogControlState& next = at(index);
      if (!takesFocus(next.kind)) continue;
      focusIndex = index;
      if (isRadioButton(next.kind) && next.check != BST_CHECKED) clickAt(index);
      return true;
    }
    return true;
  }

  // The parts the Win32 functions reach.
  INT_PTR send(UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure(self, message, wParam, lParam);
  }
  void end(INT_PTR value) {
    ended = true;
    resultValue = value;
  }
  DialogControlState* find(int id) {
    const int index = indexOf(id);
    return index < 0 ? nullptr : &states[static_cast<std::size_t>(index)];
  }
  DialogControlState& at(int index) { return states[static_cast<std::size_t>(index)]; }
  const DialogControlState& at(int index) const { return states[static_cast<std::size_t>(index)]; }

  // BM_SETCHECK: a radio button is a tab stop while it is checked, as Windows' button control
  // keeps it.
  void setCheck(int index, int check) {
    DialogControlState& button = at(index);
    button.check = check;
    if (isRadioButton(button.kind)) tabStops[static_cast<std::size_t>(index)] = check != BST_UNCHECKED;
  }

  // Sends WM_INITDIALOG naming the first tab stop, which has the keyboard once the procedure
  // leaves it there, as it does when it sets no focus of its own.
  void initialise(LPARAM parameter) {
    int first = -1;
    for (std::size_t i = 0; i < states.size() && first < 0; ++i)
      if (states[i].tabStop) first = static_cast<int>(i);
    const HWND named = first < 0 ? nullptr : at(first).handle;
    send(WM_INITDIALOG, reinterpret_cast<WPARAM>(named), parameter);
    if (first >= 0 && takesFocus(at(first).kind)) focusIndex = first;
  }

 private:
  // With duplicate ids, such as several controls with -1, the first in template order is found.
  // Every access by id goes through here and so agrees on that one.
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

  // The id goes into the low 16 bits of wParam and BN_CLICKED, which is 0, into the high ones.
  // Once the dialog has ended, input is dropped here.
  void command(int id, HWND control) {
    if (ended) return;
    procedure(self, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
  }

  DialogTemplate layoutValue;
  HWND ownerValue;
  DLGPROC procedure;
  std::vector<DialogControlState> states;
  // WS_TABSTOP as the controls have it now: a radio button's follows its check.
  std::vector<char> tabStops;
  HWND self = nullptr;
  bool ended = false;
  INT_PTR resultValue = 0;
  int focusIndex = -1;  // the control that has the keyboard, -1 for none
};

// The dialog and control index behind a handle: {null, -1} for one that names neither.
std::pair<Dialog*, int> lookUp(HWND handle) {
  // The lock covers the search only. It does not keep the dialog alive, so the pointer holds only
  // as long as that dialog's showDialog is running.
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto found = r.handles.find(handle);
  if (found == r.handles.end()) return {nullptr, -1};
  return found->second;
}

Dialog* dialogOf(HWND handle) {
  const auto [dialog, index] = lookUp(handle);
  // An unknown handle also comes back with index -1, but with a null dialog, so it yields null
  // just as a control's handle does.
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
  // The digits are gathered without their sign, so the limit for a negative number is one higher:
  // "-2147483648" passes while "2147483648" does not. Unsigned numbers reach 4294967295.
  const long long limit = isSigned ? (negative ? -static_cast<long long>(INT_MIN) : INT_MAX)
                                   : static_cast<long long>(UINT_MAX);
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
    // Testing after each digit keeps the value far below what a long long holds, however many
    // digits follow.
    if (value > limit) return std::nullopt;
  }
  // Refuses an empty text, blanks alone and a lone minus sign.
  if (at == digitsAt) return std::nullopt;
  while (at < text.size() && text[at] == ' ') ++at;
  // Whatever stopped the scan early, as in "12a" or "1 2", makes the whole text no number.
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
  return showDialog(std::move(*layout), owner, procedure, parameter);
}

INT_PTR showDialog(DialogTemplate layout, HWND owner, DLGPROC procedure, LPARAM parameter) {
  if (!procedure) return -1;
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
  Dialog dialog(std::move(layout), owner, procedure);
  dialog.initialise(parameter);
  if (dialog.isOpen()) view(dialog);
  return dialog.isOpen() ? -1 : dialog.result();
}

std::unique_ptr<DialogDriver> openDialog(DialogTemplate layout, HWND owner, DLGPROC procedure,
                                         LPARAM parameter) {
  if (!procedure) return nullptr;
  auto dialog = std::make_unique<Dialog>(std::move(layout), owner, procedure);
  dialog->initialise(parameter);
  if (!dialog->isOpen()) return nullptr;
  return dialog;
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
  // Set first, so that each early return reports failure; the returned 0 alone could also be a
  // number that was read.
  if (translated) *translated = FALSE;
  Dialog* dialog = dialogOf(handle);
  const DialogControlState* control = dialog ? dialog->find(id) : nullptr;
  if (!control) return 0;
  const auto value = decimal(control->text, isSigned != FALSE);
  if (!value) return 0;
  if (translated) *translated = TRUE;
  // A negative number comes back as its 32-bit pattern: "-1" gives 4294967295, which the caller
  // casts back to int.
  return static_cast<UINT>(*value);
}

BOOL SetDlgItemInt(HWND handle, int id, UINT value, BOOL isSigned) {
  Dialog* dialog = dialogOf(handle);
  DialogControlState* control = dialog ? dialog->find(id) : nullptr;
  if (!control) return FALSE;
  // The same 32 bits read differently by sign: 0xFFFFFFFF becomes "-1" when signed and
  // "4294967295" otherwise.
  control->text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  return TRUE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto [dialog, index] = lookUp(window);
  if (!dialog) return 0;
  if (index == -1) return dialog->send(message, wParam, lParam);
  DialogControlState& control = dialog->at(index);
  if (!isButton(control.kind)) return 0;
  switch (message) {
    case BM_GETCHECK: return control.check;
    case BM_SETCHECK: dialog->setCheck(index, static_cast<int>(wParam)); return 0;
    default: return 0;
  }
}
