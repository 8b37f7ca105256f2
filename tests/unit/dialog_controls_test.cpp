// The controls of a dialog as the dialog manager classifies them, from small templates and from
// dialog 2003 itself, and what each kind then does with clicks, Enter and typing.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/soft/user/dialog_driver.h"
#include "platform/soft/user/dialog_styles.h"
#include "platform/win.h"
#include "res/resource.h"
#include "tests/unit/small_dialogs.h"

namespace {

using Kind = DialogControlKind;
using Align = DialogTextAlignment;

// What the dialog manager says of one control, in a form that gtest can compare and print.
struct Classified {
  // These defaults describe an unsupported, left-aligned control in group 0 with no flag set, so
  // an expected value below names only what differs from that. Designated initializers must follow
  // the order in which the members are declared here.
  int id = 0;
  Kind kind = Kind::unsupported;
  // Counts up from 0 in template order. WS_GROUP on a control raises it, except on the first
  // control, which is in group 0 either way.
  int group = 0;
  bool tabStop = false;
  // Not the same as the kind: of two BS_DEFPUSHBUTTON controls both have the kind
  // defaultPushButton, but only the first has this set.
  bool isDefault = false;
  bool digitsOnly = false;
  Align alignment = Align::left;
  bool centredVertically = false;
  // Compares every member, so a member added here takes part in all the expectations below at
  // once; classified and PrintTo have to learn of it too, or a mismatch will not show in the
  // printed values.
  bool operator==(const Classified&) const = default;
};

// Has no default label, so that a compiler which warns of unhandled enumerators can point here
// when a kind is added.
const char* nameOf(Kind kind) {
  switch (kind) {
    case Kind::pushButton: return "push button";
    case Kind::defaultPushButton: return "default push button";
    case Kind::checkBox: return "check box";
    case Kind::autoCheckBox: return "auto check box";
    case Kind::radioButton: return "radio button";
    case Kind::autoRadioButton: return "auto radio button";
    case Kind::groupBox: return "group box";
    case Kind::edit: return "edit";
    case Kind::text: return "text";
    case Kind::icon: return "icon";
    case Kind::unsupported: return "unsupported";
  }
  // Reached only by a value that is none of the enumerators above.
  return "?";
}

// gtest finds this overload through the argument's namespace, so it has to stay in the same one as
// Classified. Flags are printed only when set: a plain text control with id 1 reads "{id 1, text,
// group 0, left}".
void PrintTo(const Classified& c, std::ostream* out) {
  // Indexed by the enumerator's number, so the order must be that of DialogTextAlignment, and an
  // alignment added there needs a word here before it is ever printed.
  const char* alignments[] = {"left", "centre", "right"};
  *out << "{id " << c.id << ", " << nameOf(c.kind) << ", group " << c.group
       << (c.tabStop ? ", tab stop" : "") << (c.isDefault ? ", default" : "")
       << (c.digitsOnly ? ", digits only" : "") << ", "
       << alignments[static_cast<int>(c.alignment)]
       << (c.centredVertically ? ", centred vertically" : "") << "}";
}

// Reduces the dialog manager's controls to the members that the tests compare, keeping their
// order, since the expected lists are matched by position. It serves both the controls read from a
// template and those of an open dialog.
std::vector<Classified> classified(const std::vector<DialogControlState>& controls) {
  std::vector<Classified> all;
  // The values are given by position and must follow the member order of Classified. Several
  // neighbours are bool, so two of them swapped would still compile and only show as failing
  // expectations.
  for (const DialogControlState& c : controls)
    all.push_back({c.layout.id, c.kind, c.group, c.tabStop, c.isDefault, c.digitsOnly,
                   c.alignment, c.centredVertically});
  return all;
}

// One template, given as its controls, and what each of them must be classified as, in the same
// order.
struct ClassificationCase {
  const char* name;
  std::vector<DialogTemplateControl> controls;
  std::vector<Classified> expected;
};

// Where styles combine, the expected value shows which bit wins. ES_CENTER | ES_RIGHT has both
// alignment bits and counts as right; SS_ICON | SS_CENTERIMAGE stays an icon that is not marked as
// centred vertically; both three-state buttons become plain check boxes, the automatic one too. In
// the WS_GROUP case, the flags on controls 2, 5 and 6 give the groups 0, 1, 1, 1, 2, 3.
const ClassificationCase classificationCases[] = {
    {"each button type is its own kind, and the others are clicked as push buttons",
     {control(1, "BUTTON", BS_PUSHBUTTON), control(2, "BUTTON", BS_DEFPUSHBUTTON),
      control(3, "BUTTON", BS_CHECKBOX), control(4, "BUTTON", BS_AUTOCHECKBOX),
      control(5, "BUTTON", BS_RADIOBUTTON), control(6, "BUTTON", BS_3STATE),
      control(7, "BUTTON", BS_AUTO3STATE), control(8, "BUTTON", BS_GROUPBOX),
      control(9, "BUTTON", BS_AUTORADIOBUTTON), control(10, "BUTTON", 0xB),
      control(11, "BUTTON", BS_TYPEMASK)},
     {{.id = 1, .kind = Kind::pushButton},
      {.id = 2, .kind = Kind::defaultPushButton, .isDefault = true},
      {.id = 3, .kind = Kind::checkBox},
      {.id = 4, .kind = Kind::autoCheckBox},
      {.id = 5, .kind = Kind::radioButton},
      {.id = 6, .kind = Kind::checkBox},
      {.id = 7, .kind = Kind::checkBox},
      {.id = 8, .kind = Kind::groupBox},
      {.id = 9, .kind = Kind::autoRadioButton},
      {.id = 10, .kind = Kind::pushButton},
      {.id = 11, .kind = Kind::pushButton}}},
    {"only the first default push button is the one Enter presses",
     {control(1, "BUTTON", BS_PUSHBUTTON), control(2, "BUTTON", BS_DEFPUSHBUTTON),
      control(3, "BUTTON", BS_DEFPUSHBUTTON)},
     {{.id = 1, .kind = Kind::pushButton},
      {.id = 2, .kind = Kind::defaultPushButton, .isDefault = true},
      {.id = 3, .kind = Kind::defaultPushButton}}},
    {"a static shows text, or an icon with SS_ICON; its type sets its alignment",
     {control(1, "STATIC", SS_LEFT), control(2, "STATIC", SS_CENTER),
      control(3, "STATIC", SS_RIGHT), control(4, "STATIC", SS_LEFT | SS_CENTERIMAGE),
      control(5, "STATIC", SS_ICON), control(6, "STATIC", SS_ICON | SS_CENTERIMAGE)},
     {{.id = 1, .kind = Kind::text},
      {.id = 2, .kind = Kind::text, .alignment = Align::centre},
      {.id = 3, .kind = Kind::text, .alignment = Align::right},
      {.id = 4, .kind = Kind::text, .centredVertically = true},
      {.id = 5, .kind = Kind::icon},
      {.id = 6, .kind = Kind::icon}}},
    {"an edit takes its alignment from its bits, and ES_NUMBER makes it digits-only",
     {control(1, "EDIT", ES_LEFT), control(2, "EDIT", ES_CENTER), control(3, "EDIT", ES_RIGHT),
      control(4, "EDIT", ES_CENTER | ES_RIGHT), control(5, "EDIT", ES_NUMBER | ES_AUTOHSCROLL)},
     {{.id = 1, .kind = Kind::edit},
      {.id = 2, .kind = Kind::edit, .alignment = Align::centre},
      {.id = 3, .kind = Kind::edit, .alignment = Align::right},
      {.id = 4, .kind = Kind::edit, .alignment = Align::right},
      {.id = 5, .kind = Kind::edit, .digitsOnly = true}}},
    {"edit bits mean nothing to other classes, and unknown classes are unsupported",
     {control(1, "STATIC", ES_NUMBER), control(2, "BUTTON", ES_NUMBER),
      control(3, "LISTBOX", 0), control(4, "SCROLLBAR", ES_NUMBER | BS_DEFPUSHBUTTON),
      control(5, "MYCLASS", 0)},
     {{.id = 1, .kind = Kind::text},
      {.id = 2, .kind = Kind::pushButton},
      {.id = 3, .kind = Kind::unsupported},
      {.id = 4, .kind = Kind::unsupported},
      {.id = 5, .kind = Kind::unsupported}}},
    {"WS_GROUP starts a group, and the first control is in group 0 with or without it",
     {control(1, "BUTTON", BS_AUTORADIOBUTTON), control(2, "BUTTON", WS_GROUP | BS_AUTORADIOBUTTON),
      control(3, "BUTTON", BS_AUTORADIOBUTTON), control(4, "EDIT", WS_TABSTOP),
      control(5, "STATIC", WS_GROUP), control(6, "STATIC", WS_GROUP)},
     {{.id = 1, .kind = Kind::autoRadioButton, .group = 0},
      {.id = 2, .kind = Kind::autoRadioButton, .group = 1},
      {.id = 3, .kind = Kind::autoRadioButton, .group = 1},
      {.id = 4, .kind = Kind::edit, .group = 1, .tabStop = true},
      {.id = 5, .kind = Kind::text, .group = 2},
      {.id = 6, .kind = Kind::text, .group = 3}}},
    {"a first control with WS_GROUP starts group 0",
     {control(1, "BUTTON", WS_GROUP | BS_AUTORADIOBUTTON), control(2, "BUTTON", BS_AUTORADIOBUTTON),
      control(3, "BUTTON", WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON)},
     {{.id = 1, .kind = Kind::autoRadioButton, .group = 0},
      {.id = 2, .kind = Kind::autoRadioButton, .group = 0},
      {.id = 3, .kind = Kind::pushButton, .group = 1, .tabStop = true}}},
    {"WS_TABSTOP makes a tab stop of any kind",
     {control(1, "STATIC", WS_TABSTOP), control(2, "BUTTON", WS_TABSTOP | BS_GROUPBOX),
      control(3, "BUTTON", WS_TABSTOP | BS_AUTORADIOBUTTON), control(4, "EDIT", 0)},
     {{.id = 1, .kind = Kind::text, .tabStop = true},
      {.id = 2, .kind = Kind::groupBox, .tabStop = true},
      {.id = 3, .kind = Kind::autoRadioButton, .tabStop = true},
      {.id = 4, .kind = Kind::edit}}},
    {"a template without controls has none", {}, {}},
};

// Works on the templates alone: no dialog is opened and no view is needed.
TEST(DialogControls, SmallTemplatesAreClassifiedControlByControl) {
  for (const ClassificationCase& c : classificationCases) {
    SCOPED_TRACE(c.name);
    // Comparing whole vectors also checks the number and the order of the controls, so a control
    // that is dropped or added fails as well as one that is misclassified.
    EXPECT_EQ(classified(dialogControlsOf(templateOf(c.controls))), c.expected);
  }
}

// Dialog 2003 as an open dialog shows it to its view. Its groups: the three top edits; the four
// BackType buttons; the FireSpeed buttons; the GStarSpeed buttons with edit 1005; the StarSpeed
// buttons with edit 1004, OK and Cancel; then the statics and group boxes, each label starting
// one of its own.
Classified numberEdit(int id, int group) {
  // The number edits of dialog 2003 differ only in id and group; each is a tab stop, takes digits
  // only and is aligned right.
  return {.id = id, .kind = Kind::edit, .group = group, .tabStop = true, .digitsOnly = true,
          .alignment = Align::right};
}
// None of the dialog's radio buttons is expected to be a tab stop, not even the first of its
// group.
Classified radio(int id, int group) {
  return {.id = id, .kind = Kind::autoRadioButton, .group = group};
}
// Labels and group boxes share the id -1, so only their place in the list and their group tell
// them apart.
Classified label(int group) {
  return {.id = -1, .kind = Kind::text, .group = group, .centredVertically = true};
}
Classified groupBox(int group) { return {.id = -1, .kind = Kind::groupBox, .group = group}; }

// In template order, which is not the order of the ids: 1015 comes before 1014, and 1005 and 1004
// follow the radio buttons whose group they are in.
const std::vector<Classified> dialog2003 = {
    numberEdit(1000, 0), numberEdit(1001, 0), numberEdit(1003, 0),
    radio(1012, 1), radio(1013, 1), radio(1015, 1), radio(1014, 1),
    radio(1006, 2), radio(1007, 2), radio(1008, 2),
    radio(1016, 3), radio(1017, 3), radio(1018, 3), numberEdit(1005, 3),
    radio(1009, 4), radio(1010, 4), radio(1011, 4), numberEdit(1004, 4),
    {.id = IDOK, .kind = Kind::defaultPushButton, .group = 4, .tabStop = true, .isDefault = true},
    {.id = IDCANCEL, .kind = Kind::pushButton, .group = 4, .tabStop = true},
    {.id = -1, .kind = Kind::text, .group = 5},  // the version text
    {.id = -1, .kind = Kind::icon, .group = 5},
    label(6), groupBox(6), label(7), groupBox(7), label(8), groupBox(8), groupBox(8),
    groupBox(8), label(9), groupBox(9), label(10), label(11), groupBox(11), groupBox(11),
    label(12), label(13),
};

// Handles no message and never ends the dialog, so the view in the test below has to.
INT_PTR CALLBACK leaveOpen(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Goes through the real resource and an open dialog, unlike the small templates above, so it also
// checks that opening the dialog leaves the classification as expected.
TEST(DialogControls, Dialog2003OpensWithEveryControlClassified) {
  std::vector<Classified> shown;
  // Runs while DialogBoxParamA is still busy with the dialog. The result is copied to a local and
  // compared later, once the dialog has ended.
  setDialogView([&](DialogDriver& dialog) {
    shown = classified(dialog.controls());
    EndDialog(dialog.handle(), IDCANCEL);
  });
  // The IDCANCEL that the view passed to EndDialog comes back here. This is an EXPECT and not an
  // ASSERT, so that a failure does not skip the reset of the view below.
  EXPECT_EQ(
      DialogBoxParamA(nullptr, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), nullptr, leaveOpen, 0),
      IDCANCEL);
  // The view refers to a local of this test, so it must not stay set once the test returns.
  setDialogView(nullptr);
  EXPECT_EQ(shown, dialog2003);
}

// Ends the dialog with the id of the first command it is sent, so that showDialog answers which
// control the input reached; 0 when none was.
INT_PTR CALLBACK endOnCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  // The low word is the control's id. The notification code in the high word is not looked at, so
  // a command of any sort ends the dialog.
  if (message == WM_COMMAND) EndDialog(dialog, LOWORD(wParam));
  return FALSE;
}

// One control of each kind, in three groups: the push buttons, the radio buttons 11 to 13, and
// from 21 on all the rest.
const DialogTemplate everyKind = templateOf({
    control(5, "BUTTON", WS_TABSTOP | BS_PUSHBUTTON),
    control(6, "BUTTON", WS_TABSTOP | BS_DEFPUSHBUTTON),
    control(7, "BUTTON", WS_TABSTOP | BS_DEFPUSHBUTTON),
    control(11, "BUTTON", WS_GROUP | BS_AUTORADIOBUTTON),
    control(12, "BUTTON", BS_RADIOBUTTON),
    control(13, "BUTTON", BS_AUTORADIOBUTTON),
    control(21, "BUTTON", WS_GROUP | BS_AUTORADIOBUTTON),
    control(31, "BUTTON", BS_AUTOCHECKBOX),
    control(32, "BUTTON", BS_CHECKBOX),
    control(41, "BUTTON", BS_GROUPBOX),
    control(42, "STATIC", SS_LEFT),
    control(43, "EDIT", WS_TABSTOP | ES_NUMBER),
    control(44, "LISTBOX", 0),
    control(45, "EDIT", WS_TABSTOP),
});
// Its one button has the id 5, so an answer of IDOK to Enter cannot have come from a control of
// this template.
const DialogTemplate withoutDefault =
    templateOf({control(5, "BUTTON", WS_TABSTOP | BS_PUSHBUTTON)});

// Sets the state by message and not by a click. No command comes of it, so the dialog stays open
// and the case's result still tells only what the input did.
void setCheck(DialogDriver& dialog, int id) {
  SendMessageA(GetDlgItem(dialog.handle(), id), BM_SETCHECK, BST_CHECKED, 0);
}

// One dialog, the input given to it while it is open, and what must be true afterwards.
struct InputCase {
  const char* name;
  // A reference, so the templates have to outlive the table and be defined before it in this file.
  const DialogTemplate& layout;
  std::function<void(DialogDriver&)> input;
  INT_PTR command;             // the control that the input reached, 0 for none
  std::map<int, int> checks;   // afterwards, where it matters
  std::map<int, std::string> texts;
};

// Each case opens a dialog of its own, so no check or text carries over from one to the next.
const InputCase inputCases[] = {
    {"Enter presses the first default push button", everyKind,
     [](DialogDriver& d) { d.pressEnter(); }, 6, {}, {}},
    {"Enter without a default push button presses IDOK", withoutDefault,
     [](DialogDriver& d) { d.pressEnter(); }, IDOK, {}, {}},
    {"an auto radio button clears the radio buttons of its own group only", everyKind,
     [](DialogDriver& d) {
       // Sets a plain and an automatic radio button in the group of 13, and one in the next group.
       // The click must clear the first two, 11 and 12, and leave 21 checked.
       for (const int id : {11, 12, 21}) setCheck(d, id);
       d.click(13);
     },
     13, {{11, BST_UNCHECKED}, {12, BST_UNCHECKED}, {13, BST_CHECKED}, {21, BST_CHECKED}}, {}},
    {"an auto check box turns on", everyKind, [](DialogDriver& d) { d.click(31); }, 31,
     {{31, BST_CHECKED}}, {}},
    {"an auto check box turns off", everyKind,
     [](DialogDriver& d) {
       // A new dialog starts with the box clear, as the case before relies on, so it is checked
       // here first for the click to turn off.
       setCheck(d, 31);
       d.click(31);
     },
     31, {{31, BST_UNCHECKED}}, {}},
    {"a plain check box is left to the procedure", everyKind, [](DialogDriver& d) { d.click(32); },
     32, {{32, BST_UNCHECKED}}, {}},
    {"a plain radio button is left to the procedure", everyKind,
     [](DialogDriver& d) {
       // With 11 checked beforehand, a button that wrongly acted as an automatic one would show
       // twice: 12 would be checked and 11 cleared.
       setCheck(d, 11);
       d.click(12);
     },
     12, {{11, BST_CHECKED}, {12, BST_UNCHECKED}}, {}},
    {"group boxes, statics, edits and unsupported controls take no clicks", everyKind,
     [](DialogDriver& d) {
       // All five are clicked in one dialog, and a command from any of them would make the result
       // that control's id instead of 0.
       for (const int id : {41, 42, 43, 44, 45}) d.click(id);
     },
     0, {}, {}},
    {"statics, edits and unsupported controls keep no check state", everyKind,
     [](DialogDriver& d) {
       for (const int id : {42, 43, 44, 45}) setCheck(d, id);
     },
     0, {{42, BST_UNCHECKED}, {43, BST_UNCHECKED}, {44, BST_UNCHECKED}, {45, BST_UNCHECKED}}, {}},
    {"a digits-only edit keeps only the digits typed, another edit everything", everyKind,
     [](DialogDriver& d) {
       // The answer is false because characters were dropped, yet the digits among them are kept:
       // "4a2-" and one three-byte UTF-8 character leave "42".
       EXPECT_FALSE(d.replaceText(43, "4a2-\xe4\xb8\x80"));
       // The same text goes whole into an edit without ES_NUMBER, and the answer is true.
       EXPECT_TRUE(d.replaceText(45, "4a2-\xe4\xb8\x80"));
     },
     0, {}, {{43, "42"}, {45, "4a2-\xe4\xb8\x80"}}},
};

// For each case, showDialog runs the dialog, the view gives the input and reads the state, and
// endOnCommand turns a command into the result.
TEST(DialogControls, EachKindTakesInputAsItsStyleSays) {
  for (const InputCase& c : inputCases) {
    SCOPED_TRACE(c.name);
    std::map<int, int> checks;
    std::map<int, std::string> texts;
    setDialogView([&](DialogDriver& dialog) {
      c.input(dialog);
      // Only the ids that the case names are read, so both maps have the same keys and a case with
      // empty maps checks nothing here. The state is read after the input, when a command may
      // already have ended the dialog.
      for (const auto& [id, check] : c.checks) checks[id] = dialog.control(id).check;
      for (const auto& [id, text] : c.texts) texts[id] = dialog.control(id).text;
      // A command has by now ended the dialog with its control's id, and a second EndDialog could
      // replace that with 0. Without a command the dialog is still open and would stay so; ending
      // it here gives the 0 that means none.
      if (dialog.isOpen()) EndDialog(dialog.handle(), 0);
    });
    EXPECT_EQ(showDialog(c.layout, nullptr, endOnCommand, 0), c.command);
    EXPECT_EQ(checks, c.checks);
    EXPECT_EQ(texts, c.texts);
  }
  // The last view refers to locals of a loop pass that is over, so it is taken out before another
  // test opens a dialog.
  setDialogView(nullptr);
}

// Asks about a text as a whole, where replaceText above filters it: "12a" is refused here, though
// a digits-only edit would keep digits out of a mixed text.
TEST(DialogControls, ADigitsOnlyEditTakesOnlyTextOfAsciiDigits) {
  // The three stand at the indices 0 to 2 used below: the digits-only edit, a plain edit, and a
  // static on which ES_NUMBER has no effect.
  const std::vector<DialogControlState> controls = dialogControlsOf(templateOf(
      {control(1, "EDIT", ES_NUMBER), control(2, "EDIT", 0), control(3, "STATIC", ES_NUMBER)}));
  struct Case {
    const char* typed;
    bool digitsOnlyTakes;
  };
  // A sign or a leading space is refused even though the text would read as a number. The
  // full-width digit is three UTF-8 bytes, none of them an ASCII digit.
  const Case cases[] = {{"", true}, {"0123456789", true}, {"12a", false}, {"-1", false},
                        {" 1", false}, {"\xef\xbc\x91", false}};  // the last: a full-width 1
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(takesTyped(controls[0], c.typed), c.digitsOnlyTakes);
    EXPECT_TRUE(takesTyped(controls[1], c.typed));
    // A static is not barred by its ES_NUMBER bit: the restriction follows from being a
    // digits-only edit, not from the bit alone.
    EXPECT_TRUE(takesTyped(controls[2], c.typed));
  }
}

}  // namespace
