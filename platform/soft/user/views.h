// How the Linux program puts dialogs and message boxes on the screen: the views it installs into
// the dialog manager. Without them dialogs do not open and messages go to standard error.
#pragma once

#include <functional>
#include <string>

#include "platform/soft/types.h"
#include "platform/soft/user/dialog_driver.h"

// One call of MessageBoxA, as its view shows it.
struct ShownMessageBox {
  HWND owner;
  std::string text;     // the bytes the program passed, in its code page
  std::string caption;
  UINT type;
  std::string shownText;  // UTF-8, as the box shows them
  std::string shownCaption;
};

// Shows one message box and returns when the user has dismissed it.
using MessageBoxView = std::function<void(const ShownMessageBox&)>;
// Returns the view it replaces.
MessageBoxView setMessageBoxView(MessageBoxView view);
