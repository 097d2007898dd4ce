// The start-up line for the end-to-end tests' log, the quiet switch and small path helpers
// of the game's stand-in (the setup program and the uninstaller, built by NSIS
// from Setup.nsi, write the same line).
#pragma once

#include <windows.h>

// Appends "<program>|<command line>|<current directory>" and CRLF to the file named by
// <label>_DEMO_LOG (DISC_LOG_VARIABLE), when that is set; the tests read it to see how a
// program was started. With <label>_DEMO_LOG_DRIVE also set, a second line "DRIVE|=X:|<value>" follows in the
// same write: the per-drive environment entry of the current directory's drive as the
// program inherited it (empty when it has none), for the directory hand-over of the game.
void DemoLogStart(const char* pszProgram);

// TRUE when <label>_DEMO_QUIET is set, whatever its value: then no window and no message
// box is shown, so the tests can run the programs unattended.
BOOL DemoIsQuiet();

// Appends psz to the zero-terminated text in buf (cb bytes in all); FALSE, with buf
// unchanged, when it would not fit.
BOOL DemoAppend(char* buf, size_t cb, const char* psz);

// Cuts a path at its last backslash: "C:\A\B.EXE" becomes "C:\A". FALSE when there is none.
BOOL DemoStripFileName(char* pszPath);
