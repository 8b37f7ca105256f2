// An open dialog of the software dialog manager as its view works it: the controls of its
// template with their texts and check states, and the user's input as the dialog manager turns
// it into messages. Tests drive dialogs with it; the GTK view shows them through it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/soft/types.h"
#include "platform/soft/user/dialog_template.h"

struct DialogControlState {
  DialogTemplateControl layout;
  HWND handle = nullptr;
  std::string text;  // UTF-8
  int check = 0;     // BST_UNCHECKED or BST_CHECKED
};

class DialogDriver {
 public:
  virtual ~DialogDriver() = default;

  virtual HWND handle() const = 0;
  virtual HWND owner() const = 0;
  virtual const DialogTemplate& layout() const = 0;
  // In template order, which is the tab order.
  virtual const std::vector<DialogControlState>& controls() const = 0;
  virtual bool isOpen() const = 0;

  // The state of the first control with `id`; throws std::out_of_range when there is none.
  virtual const DialogControlState& control(int id) const = 0;

  // Replaces an edit's text with what typing `keys` into it leaves: an ES_NUMBER edit refuses
  // every key but a digit. False when a key was refused.
  virtual bool replaceText(int id, std::string_view keys) = 0;
  // A click: an auto radio button selects itself and clears the others of its group, then
  // every button tells the procedure with WM_COMMAND. Other controls take no clicks.
  virtual void click(int id) = 0;
  // Enter: WM_COMMAND of the default push button (IDOK when there is none).
  virtual void pressEnter() = 0;
  // Escape: WM_COMMAND of IDCANCEL.
  virtual void pressEscape() = 0;
  // The caption's close button: WM_CLOSE, and when the procedure leaves it, IDCANCEL.
  virtual void pressCloseButton() = 0;
};

// Called by DialogBoxParamA once WM_INITDIALOG is done, while the dialog is open; returns when
// it has ended, or to give it up (DialogBoxParamA then answers -1).
using DialogView = std::function<void(DialogDriver&)>;
// Returns the view it replaces.
DialogView setDialogView(DialogView view);
