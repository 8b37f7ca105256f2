// An open dialog of the software dialog manager as its view works it: the controls of its
// template as the dialog manager classifies them, with their texts and check states, and the
// user's input as the dialog manager turns it into messages. Tests drive dialogs with it; the GTK
// view shows them through it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/soft/types.h"
#include "platform/soft/user/dialog_controls.h"
#include "platform/soft/user/dialog_template.h"
#include "platform/soft/user/user.h"

class DialogDriver {
 public:
  virtual ~DialogDriver() = default;

  virtual HWND handle() const = 0;
  virtual HWND owner() const = 0;
  virtual const DialogTemplate& layout() const = 0;
  // In template order, which is the tab order.
  virtual const std::vector<DialogControlState>& controls() const = 0;
  virtual bool isOpen() const = 0;
  // EndDialog's value once the dialog has ended.
  virtual INT_PTR result() const = 0;

  // The state of the first control with `id`; throws std::out_of_range when there is none.
  virtual const DialogControlState& control(int id) const = 0;

  // Replaces an edit's text with what typing `keys` into it leaves: a digits-only edit refuses
  // every key but a digit. False when a key was refused.
  virtual bool replaceText(int id, std::string_view keys) = 0;
  // A click: the button takes the keyboard, an auto radio button selects itself and clears the
  // other radio buttons of its group, an auto check box turns on or off, then every button but
  // a group box tells the procedure with WM_COMMAND. Other controls take no clicks.
  virtual void click(int id) = 0;
  // Enter: WM_COMMAND of the default push button (IDOK when there is none).
  virtual void pressEnter() = 0;
  // Escape: WM_COMMAND of IDCANCEL.
  virtual void pressEscape() = 0;
  // The caption's close button: WM_CLOSE, and when the procedure leaves it, IDCANCEL.
  virtual void pressCloseButton() = 0;

  // The keyboard, as IsDialogMessage moves it. Only buttons but group boxes, and edits, take
  // it; the dialog opens with it at the first tab stop, which WM_INITDIALOG names.
  // The control that has the keyboard, or null.
  virtual const DialogControlState* focus() const = 0;
  // Gives the keyboard to the first control with `id`, as a click on it does; false when that
  // control does not take it.
  virtual bool setFocus(int id) = 0;
  // Tab, or Shift+Tab when `backwards`: the keyboard to the next control in template order that
  // is a tab stop, round from the last to the first. A radio button is one while it is checked,
  // since checking one gives it WS_TABSTOP and clearing takes it away, as Windows' buttons do;
  // so Tab reaches a group of radio buttons at its selected one.
  virtual void pressTab(bool backwards) = 0;
  // An arrow key, Left or Up when `backwards`: the keyboard to the next control of its group,
  // round within the group, and a radio button it lands on that is not checked is clicked, so
  // that the arrows select as they move. False, and nothing done, when the control keeps the
  // arrows (an edit, for its caret) or none has the keyboard.
  virtual bool pressArrow(bool backwards) = 0;
};

// Called by showDialog once WM_INITDIALOG is done, while the dialog is open; returns when it has
// ended, or to give it up.
using DialogView = std::function<void(DialogDriver&)>;
// Returns the view it replaces.
DialogView setDialogView(DialogView view);

// What DialogBoxParamA does once it has read the template: builds the dialog, sends
// WM_INITDIALOG with `parameter` and hands the dialog to the installed view. EndDialog's result,
// or -1 when there is no procedure or no view, or the view gives the dialog up.
INT_PTR showDialog(DialogTemplate layout, HWND owner, DLGPROC procedure, LPARAM parameter);

// For a view that cannot wait for a dialog to end, the browser's page, whose events come one
// call at a time: builds the dialog and sends WM_INITDIALOG as showDialog does, and hands it
// over open, for the view to feed it input until it has ended. Null without a procedure, or when
// WM_INITDIALOG ended it.
std::unique_ptr<DialogDriver> openDialog(DialogTemplate layout, HWND owner, DLGPROC procedure,
                                         LPARAM parameter);
