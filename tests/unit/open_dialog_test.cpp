// A dialog that openDialog hands over open, as the browser's page works it one input at a time:
// what it is built of, the messages its procedure is sent, how it ends, and where the keyboard
// goes with Tab, Shift+Tab and the arrows.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/soft/user/dialog_driver.h"
#include "platform/soft/user/dialog_styles.h"
#include "platform/win.h"
#include "tests/unit/small_dialogs.h"

namespace {

// What the procedure was sent, as it saw it.
struct Sent {
  HWND dialog;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

std::vector<Sent>& sent() {
  static std::vector<Sent> log;
  return log;
}

// With this parameter the procedure ends the dialog while it initialises it.
constexpr LPARAM endAtOnce = 77;

// Records every message; OK and Cancel end the dialog with their id, as dialog 2003 does, and
// the procedure fills in edit 10 when the dialog opens.
INT_PTR CALLBACK recording(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  sent().push_back({dialog, message, wParam, lParam});
  if (message == WM_INITDIALOG) {
    SetDlgItemInt(dialog, 10, 42, TRUE);
    if (lParam == endAtOnce) EndDialog(dialog, 9);
  }
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
    EndDialog(dialog, LOWORD(wParam));
  return FALSE;
}

std::vector<Sent> sentOf(UINT message) {
  std::vector<Sent> found;
  for (const Sent& s : sent())
    if (s.message == message) found.push_back(s);
  return found;
}

std::vector<int> commands() {
  std::vector<int> ids;
  for (const Sent& s : sentOf(WM_COMMAND)) ids.push_back(LOWORD(s.wParam));
  return ids;
}

// In template order, which is the order of tab stops and of groups: an edit that is the first
// tab stop; a group of three auto radio buttons without WS_TABSTOP and an edit; a group of a
// static that says it is a tab stop, the default button, Cancel and a group box that says the
// same; and a group of an auto check box.
const DialogTemplate keyboard = templateOf({
    control(10, "EDIT", WS_TABSTOP | ES_NUMBER),
    control(11, "BUTTON", WS_GROUP | BS_AUTORADIOBUTTON),
    control(12, "BUTTON", BS_AUTORADIOBUTTON),
    control(13, "BUTTON", BS_AUTORADIOBUTTON),
    control(14, "EDIT", WS_TABSTOP),
    control(20, "STATIC", WS_GROUP | WS_TABSTOP),
    control(IDOK, "BUTTON", WS_TABSTOP | BS_DEFPUSHBUTTON),
    control(IDCANCEL, "BUTTON", WS_TABSTOP | BS_PUSHBUTTON),
    control(23, "BUTTON", WS_TABSTOP | BS_GROUPBOX),
    control(24, "BUTTON", WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX),
});

TEST(OpenDialog, IsBuiltFromItsTemplateInitialisedOnceAndOpenUntilEnded) {
  sent().clear();
  auto dialog = openDialog(keyboard, nullptr, recording, 5);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->isOpen());
  EXPECT_EQ(dialog->owner(), nullptr);
  EXPECT_EQ(dialog->layout(), keyboard);
  ASSERT_EQ(dialog->controls().size(), keyboard.controls.size());
  for (std::size_t i = 0; i < keyboard.controls.size(); ++i) {
    const DialogControlState& control = dialog->controls()[i];
    SCOPED_TRACE(control.layout.id);
    EXPECT_EQ(control.layout, keyboard.controls[i]);
    EXPECT_EQ(control.handle, GetDlgItem(dialog->handle(), control.layout.id));
  }
  EXPECT_EQ(dialog->control(10).text, "42") << "what the procedure set in WM_INITDIALOG";
  EXPECT_EQ(dialog->control(14).text, "#14");

  // WM_INITDIALOG once, to the dialog, naming the first tab stop, which then has the keyboard.
  const std::vector<Sent> initialised = sentOf(WM_INITDIALOG);
  ASSERT_EQ(initialised.size(), 1u);
  EXPECT_EQ(initialised[0].dialog, dialog->handle());
  EXPECT_EQ(initialised[0].wParam, reinterpret_cast<WPARAM>(dialog->control(10).handle));
  EXPECT_EQ(initialised[0].lParam, 5);
  EXPECT_EQ(sent().size(), 1u) << "nothing but WM_INITDIALOG before any input";
  ASSERT_NE(dialog->focus(), nullptr);
  EXPECT_EQ(dialog->focus()->layout.id, 10);

  // Input that does not end it leaves it open, and the procedure hears of the clicks.
  dialog->click(24);
  dialog->pressTab(false);
  EXPECT_TRUE(dialog->isOpen());
  EXPECT_EQ(commands(), std::vector<int>{24});

  dialog->pressEscape();
  EXPECT_FALSE(dialog->isOpen());
  EXPECT_EQ(dialog->result(), IDCANCEL);
  EXPECT_EQ(commands(), (std::vector<int>{24, IDCANCEL}));

  // Once ended, the dialog takes no more input and its procedure is sent nothing.
  const std::size_t before = sent().size();
  dialog->click(IDOK);
  dialog->pressEnter();
  dialog->pressCloseButton();
  dialog->pressTab(false);
  EXPECT_FALSE(dialog->pressArrow(false));
  EXPECT_EQ(sent().size(), before);
  EXPECT_EQ(dialog->result(), IDCANCEL);

  // Its handles name nothing once it is gone.
  const HWND handle = dialog->handle();
  dialog.reset();
  EXPECT_EQ(GetDlgItem(handle, 10), nullptr);
}

TEST(OpenDialog, EndsWithTheResultOfEachWayOut) {
  struct Case {
    const char* name;
    void (*input)(DialogDriver&);
    INT_PTR result;
    std::vector<UINT> messages;  // after WM_INITDIALOG
  };
  const Case cases[] = {
      {"OK", [](DialogDriver& d) { d.click(IDOK); }, IDOK, {WM_COMMAND}},
      {"Enter", [](DialogDriver& d) { d.pressEnter(); }, IDOK, {WM_COMMAND}},
      {"Escape", [](DialogDriver& d) { d.pressEscape(); }, IDCANCEL, {WM_COMMAND}},
      {"the close button", [](DialogDriver& d) { d.pressCloseButton(); }, IDCANCEL,
       {WM_CLOSE, WM_COMMAND}},
      {"EndDialog from outside the procedure",
       [](DialogDriver& d) { EndDialog(d.handle(), 1234); }, 1234, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sent().clear();
    auto dialog = openDialog(keyboard, nullptr, recording, 0);
    ASSERT_NE(dialog, nullptr);
    c.input(*dialog);
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_EQ(dialog->result(), c.result);
    std::vector<UINT> messages;
    for (std::size_t i = 1; i < sent().size(); ++i) messages.push_back(sent()[i].message);
    EXPECT_EQ(messages, c.messages);
  }
}

TEST(OpenDialog, GivesNoDialogWithoutAProcedureOrWhenInitialisingEndsIt) {
  EXPECT_EQ(openDialog(keyboard, nullptr, nullptr, 0), nullptr);
  sent().clear();
  EXPECT_EQ(openDialog(keyboard, nullptr, recording, endAtOnce), nullptr);
  EXPECT_EQ(sentOf(WM_INITDIALOG).size(), 1u);
  EXPECT_EQ(sent().size(), 1u);
}

// Keys and clicks, one word each: "Tab", "Shift+Tab", "Left", "Up", "Right", "Down", "click:<id>",
// "check:<id>" (BM_SETCHECK of BST_CHECKED, as the procedure selects a button) and
// "focus:<id>" (the view gives the control the keyboard, as a click into an edit does).
// After each, where the keyboard is: the control's id, "-" for nowhere, and "kept" after an
// arrow that the control kept for itself, or "refused" after a focus that the control refused.
std::string work(DialogDriver& dialog, const std::string& steps) {
  std::istringstream words(steps);
  std::string word, trace;
  while (words >> word) {
    const std::size_t colon = word.find(':');
    const std::string verb = word.substr(0, colon);
    const int id = colon == std::string::npos ? 0 : std::stoi(word.substr(colon + 1));
    std::string note;
    if (verb == "Tab" || verb == "Shift+Tab") dialog.pressTab(verb == "Shift+Tab");
    else if (verb == "Left" || verb == "Up" || verb == "Right" || verb == "Down") {
      if (!dialog.pressArrow(verb == "Left" || verb == "Up")) note = " kept";
    } else if (verb == "click") dialog.click(id);
    else if (verb == "check") SendMessageA(GetDlgItem(dialog.handle(), id), BM_SETCHECK, BST_CHECKED, 0);
    else if (verb == "focus") {
      if (!dialog.setFocus(id)) note = " refused";
    } else ADD_FAILURE() << "no step " << word;
    if (!trace.empty()) trace += ' ';
    trace += dialog.focus() ? std::to_string(dialog.focus()->layout.id) : "-";
    trace += note;
  }
  return trace;
}

TEST(OpenDialog, TheKeyboardMovesAsTheDialogManagerMovesIt) {
  struct Case {
    const char* name;
    const char* steps;
    const char* trace;
    std::vector<int> commands;  // the clicks the procedure heard of
    std::vector<int> checked;   // the radio buttons checked afterwards
  };
  const Case cases[] = {
      {"Tab goes through the tab stops that take the keyboard, round from the last",
       "Tab Tab Tab Tab Tab", "14 1 2 24 10", {}, {}},
      {"Shift+Tab goes back the same way", "Shift+Tab Shift+Tab Shift+Tab Shift+Tab Shift+Tab",
       "24 2 1 14 10", {}, {}},
      {"a group of radio buttons is reached at its checked one",
       "check:12 Tab Tab Shift+Tab Shift+Tab", "10 12 14 12 10", {}, {12}},
      {"a click moves the group's tab stop to the button clicked",
       "check:12 click:13 Shift+Tab Tab Tab", "10 13 10 13 14", {13}, {13}},
      {"the arrows move round the group and select each radio button they reach",
       "check:12 Tab Right Left Left Up", "10 12 13 12 11 14", {13, 12, 11}, {11}},
      {"an edit keeps the arrows for its caret", "Right Down focus:14 Left",
       "10 kept 10 kept 14 14 kept", {}, {}},
      {"on a push button the arrows move through its group, past the static and the group box",
       "Tab Tab Right Right Left", "14 1 2 1 2", {}, {}},
      {"a radio button already checked is not clicked again",
       "check:11 check:12 focus:12 Left Right", "10 10 12 11 12", {}, {11, 12}},
      {"statics, group boxes and missing ids do not take the keyboard",
       "focus:20 focus:23 focus:99 focus:13", "10 refused 10 refused 10 refused 13", {}, {}},
      {"a click on a check box gives it the keyboard", "click:24 Tab", "24 10", {24}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sent().clear();
    auto dialog = openDialog(keyboard, nullptr, recording, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(work(*dialog, c.steps), c.trace);
    EXPECT_EQ(commands(), c.commands);
    std::vector<int> checked;
    for (const DialogControlState& control : dialog->controls())
      if (control.kind == DialogControlKind::autoRadioButton && control.check == BST_CHECKED)
        checked.push_back(control.layout.id);
    EXPECT_EQ(checked, c.checked);
    EXPECT_TRUE(dialog->isOpen());
  }
}

TEST(OpenDialog, ADialogWithoutTabStopsHasTheKeyboardNowhere) {
  auto dialog = openDialog(templateOf({control(20, "STATIC", 0), control(5, "BUTTON", BS_PUSHBUTTON)}),
                           nullptr, recording, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(work(*dialog, "Tab Shift+Tab Left focus:5 Tab Right"), "- - - kept 5 5 5");
}

}  // namespace
