// How zof and Zof.scr end: one code for each way a run can end, the same on every host. zof's
// --help says it in exitCodesUsage, and zof(6) lists the same codes under EXIT STATUS (the unit
// tests hold the two to these values).
#pragma once

namespace exitCode {

// The saver or the dialog ended as asked: by input, by a signal or by the end of its window; or
// the help or the version was printed.
constexpr int ended = 0;
// The run failed on its way: the window cannot be drawn on, another program holds the input that
// full screen needs, memory, threads or file descriptors ran short, or the display server went
// away under it (GDK, too, ends the process with 1 when the connection is lost).
constexpr int failed = 1;
// The command cannot run as asked, or there is no display to run it on; the shell sees 255, as
// it does for a Windows screen saver that returns -1.
constexpr int refused = -1;

}  // namespace exitCode

// The last lines of zof's --help.
inline constexpr const char* exitCodesUsage =
    "Exit codes: 0 when the saver or the dialog ends, 1 when its window cannot be drawn on or\n"
    "the X server goes away, 255 when the command cannot run as asked or there is no display.\n";
