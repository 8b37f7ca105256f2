// The window and control styles of dialog templates, with the values the Windows documentation
// gives them. Only the dialog manager reads them: the views see controls as it classifies them.
#pragma once

#include "platform/soft/user/user.h"  // WS_CHILD, which the saver reads too

// Window styles and the one extended style of dialog 2003.
#define WS_POPUP 0x80000000u
#define WS_VISIBLE 0x10000000u
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_SYSMENU 0x00080000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
#define WS_EX_STATICEDGE 0x00020000u

// Dialog styles.
#define DS_SETFONT 0x00000040u
#define DS_MODALFRAME 0x00000080u

// Button styles: the low four bits hold the button's type.
#define BS_PUSHBUTTON 0x00000000u
#define BS_DEFPUSHBUTTON 0x00000001u
#define BS_CHECKBOX 0x00000002u
#define BS_AUTOCHECKBOX 0x00000003u
#define BS_RADIOBUTTON 0x00000004u
#define BS_3STATE 0x00000005u
#define BS_AUTO3STATE 0x00000006u
#define BS_GROUPBOX 0x00000007u
#define BS_AUTORADIOBUTTON 0x00000009u
#define BS_TYPEMASK 0x0000000Fu

// Edit styles.
#define ES_LEFT 0x0000u
#define ES_CENTER 0x0001u
#define ES_RIGHT 0x0002u
#define ES_AUTOHSCROLL 0x0080u
#define ES_NUMBER 0x2000u

// Static styles: the low five bits hold the static's type.
#define SS_LEFT 0x00000000u
#define SS_CENTER 0x00000001u
#define SS_RIGHT 0x00000002u
#define SS_ICON 0x00000003u
#define SS_TYPEMASK 0x0000001Fu
#define SS_CENTERIMAGE 0x00000200u
