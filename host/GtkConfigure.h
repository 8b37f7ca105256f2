// zof's configuration mode on either Linux host: the saver's settings dialog, modal, through GTK.
#pragma once

// As the Windows host does, with one difference: `owner` is an X window, which no HWND of ours
// names, so the dialog is made transient for it by its view instead of being owned by it;
// without one (0), or on Wayland, the dialog has no owner. `onceUp`, when given, runs once GTK
// is. The exit code.
int runGtkConfiguration(unsigned long owner, void (*onceUp)() = nullptr);
