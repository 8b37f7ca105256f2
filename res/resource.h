// Numeric ids of Zof's resources and of the controls of its dialog, shared by zof.rc and the code
// that loads or drives them. The icon is named ID_APP by its name, not a number, so it has no
// entry here. Plain macros, since the resource compiler reads this file too.
#pragma once

// The saver's display name (IDS_DESCRIPTION) and its configuration dialog
// (DLG_SCRNSAVECONFIGURE), as the screen-saver host loads them.
#include "platform/scrnsave.h"

// The bonfire's three frames, its flames from bright to dark.
#define IDB_BONFIRE_BRIGHT 101
#define IDB_BONFIRE_MEDIUM 102
#define IDB_BONFIRE_DARK 103
// The chick's four poses, from which it picks one at random each frame.
#define IDB_CHICK_1 104
#define IDB_CHICK_2 105
#define IDB_CHICK_3 106
#define IDB_CHICK_4 107
// The earth scene's wall and the space scene's planet and visitor.
#define IDB_WALL 111
#define IDB_PLANET 112
#define IDB_VISITOR 113

// The controls of dialog DLG_SCRNSAVECONFIGURE besides OK and Cancel, which keep Windows' IDOK
// and IDCANCEL. The number edits, named after the settings they edit:
#define IDC_LINE_NUM 1000
#define IDC_LINE_DIST 1001
#define IDC_CIRCLE_NUM 1003
#define IDC_STAR_NUM 1004
#define IDC_GSTAR_NUM 1005
// The radio buttons of the three speeds, fastest first, and of the background.
#define IDC_FIRE_SPEED_1 1006
#define IDC_FIRE_SPEED_2 1007
#define IDC_FIRE_SPEED_3 1008
#define IDC_STAR_SPEED_1 1009
#define IDC_STAR_SPEED_2 1010
#define IDC_STAR_SPEED_3 1011
#define IDC_BACK_SHORE 1012
#define IDC_BACK_SPACE 1013
#define IDC_BACK_RANDOM 1014
#define IDC_BACK_EARTH 1015
#define IDC_GSTAR_SPEED_1 1016
#define IDC_GSTAR_SPEED_2 1017
#define IDC_GSTAR_SPEED_3 1018
// The texts, the icon and the group boxes, which nothing addresses.
#define IDC_STATIC (-1)
