// How the Linux program puts dialogs and message boxes on the screen: the views it installs into
// the dialog manager. Without them dialogs do not open and messages go to standard error.
#pragma once

#include <functional>

#include "platform/soft/dialog_driver.h"
#include "platform/soft/user_inspect.h"

// Shows one message box and returns when the user has dismissed it.
using MessageBoxView = std::function<void(const ShownMessageBox&)>;
// Returns the view it replaces.
MessageBoxView setMessageBoxView(MessageBoxView view);
