// The controls of a dialog as the dialog manager classifies them from their template: what each
// one is, its group, and how it takes the keyboard. Nothing else reads a control's style bits.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/soft/types.h"
#include "platform/soft/user/dialog_template.h"

enum class DialogControlKind {
  pushButton,         // BS_PUSHBUTTON, and the button types that only tell the procedure of clicks
  defaultPushButton,  // BS_DEFPUSHBUTTON
  checkBox,           // BS_CHECKBOX and the three-state boxes: the procedure sets their state
  autoCheckBox,       // BS_AUTOCHECKBOX: a click turns it on or off
  radioButton,        // BS_RADIOBUTTON: the procedure sets its state
  autoRadioButton,    // BS_AUTORADIOBUTTON: a click selects it and clears the others of its group
  groupBox,           // BS_GROUPBOX
  edit,
  text,  // a STATIC that shows its text
  icon,  // a STATIC with SS_ICON: its text names an icon resource
  unsupported,  // a class this dialog manager does not provide: not shown, takes no input
};

// Where an edit or a static text puts its text across its rectangle.
enum class DialogTextAlignment { left, centre, right };

struct DialogControlState {
  DialogTemplateControl layout;
  DialogControlKind kind = DialogControlKind::unsupported;
  // Counts from 0 in template order: a group runs from a control with WS_GROUP, or the first
  // control, up to the next control with WS_GROUP.
  int group = 0;
  // WS_TABSTOP as the template gives it. An open dialog's Tab goes by it, but for a radio
  // button whose check has been set, which is a tab stop while checked (DialogDriver::pressTab).
  bool tabStop = false;
  bool isDefault = false;   // the push button Enter presses: the first BS_DEFPUSHBUTTON
  bool digitsOnly = false;  // an edit with ES_NUMBER
  DialogTextAlignment alignment = DialogTextAlignment::left;
  bool centredVertically = false;  // a static text with SS_CENTERIMAGE

  HWND handle = nullptr;
  std::string text;  // UTF-8
  int check = 0;     // BST_UNCHECKED or BST_CHECKED
};

// The controls of a template as a dialog starts with them: classified, with the template's
// texts, unchecked and without handles yet.
std::vector<DialogControlState> dialogControlsOf(const DialogTemplate& layout);

// Whether the control keeps every character of `typed` when the user types it in: a digits-only
// edit refuses all but the ASCII digits. The text is UTF-8, so no byte of a longer character
// passes for a digit.
bool takesTyped(const DialogControlState& control, std::string_view typed);
