// Numeric ids of Zof's resources, shared by zof.rc and the code that loads them. The icon is
// named ID_APP by its name, not a number, so it has no entry here.
#pragma once

// The saver's display name, as the screen-saver host reads it.
#define IDS_DESCRIPTION 1
// The configuration dialog that the host shows.
#define DLG_SCRNSAVECONFIGURE 2003
