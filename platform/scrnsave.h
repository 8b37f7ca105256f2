// The screen-saver contract: what a host and the saver give each other, as Windows' screen-saver
// library has it. The hosts include only this and the platform; the saver implements it.
#pragma once

// The resources a host loads from the program: the saver's display name and the dialog it
// shows in configuration mode.
#define IDS_DESCRIPTION 1
#define DLG_SCRNSAVECONFIGURE 2003

#ifndef RC_INVOKED
#include "platform/win.h"

// From the saver. WM_CREATE builds the window's own stage and starts its own render thread;
// WM_DESTROY stops and deletes both. WM_CREATE returns -1, which makes CreateWindow fail, when
// memory or threads ran short for them; the window then has no stage. A host may run several
// saver windows at once, one a monitor, each between its WM_CREATE and its WM_DESTROY. The stage
// has the window's client size, except in a child window (WS_CHILD, the preview), whose stage
// has the primary screen's size (SM_CXSCREEN, SM_CYSCREEN) and which shows that picture's
// top-left corner. A window's threads (its render thread, or the host's where the host draws
// the frames, and the user-interface thread) seed their random sources with the calendar second,
// or the seed that ScreenSaverSeedRandom fixed, plus, for a monitor other than the primary
// (platform/monitor.h), an offset that no other window's stage has. The render thread shows each frame by one BitBlt into the window's
// context, which a host may hold until its display wants the frame, but for at most a second, as
// the Wayland host paces frames to the compositor's calls (host/wayland/FramePacing.h); and it
// must let a held frame go before it sends WM_DESTROY, whose wait for the render thread has no
// time-out.
LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure of the configuration dialog. A DLGPROC exactly, since a cast between return
// types of different widths would read a garbage upper half on x64. FALSE for every message:
// the dialog manager keeps the focus it chose.
INT_PTR CALLBACK ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam,
                                            LPARAM lParam);
// Called before the dialog is shown; FALSE keeps it from opening.
BOOL WINAPI RegisterDialogClasses(HINSTANCE instance);
// For a host whose command line carries settings (zof on X11; Zof.scr takes none): sets the
// setting that the option `name` (such as "--lines") names to `value` for the saver windows that
// this process creates afterwards, over what the settings file holds, which stays as it is; the
// configuration dialog never sees it. `value` is null when the command line gave none. Null when
// taken, else one line saying why not, valid until the next call. A later option for the same
// setting wins. "--no-settings-file", without a value, leaves the file unread: the settings that
// no option sets keep their defaults.
const char* ScreenSaverSetOption(const char* name, const char* value);
// The options that ScreenSaverSetOption takes, for a host's help: a line or two for each, each
// line indented by two spaces and ended by a line break.
const char* ScreenSaverOptionsUsage();
// For a host without threads (the browser), whose own frame callbacks pace the picture: the
// saver windows created afterwards get no render thread, and the host asks for each frame with
// ScreenSaverDrawFrame on its one thread.
void ScreenSaverDrawOnHostThread();
// Draws the next frame of `window` into it, as its render thread would, and returns the
// milliseconds the saver rests before the one after; 0 when the window has no stage.
DWORD ScreenSaverDrawFrame(HWND window);
// For tests and shared links: the saver windows created afterwards draw from `seed` instead of
// the time, both while their stage is built and from their first frame on, as zof-render does.
void ScreenSaverSeedRandom(unsigned seed);

// From the host (mingw's scrnsave library is empty, so every host is ours): the default handling
// that the saver hands every other message to.
LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The program's module, recorded by the host at start, for loading its own resources. On Linux
// it stays null, which names the one resource image the program carries.
extern HINSTANCE hMainInstance;
#endif
