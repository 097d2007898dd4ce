// Starting a program through the desktop's shell, as the user who is signed in.
#pragma once
#include <windows.h>

// Asks the shell behind the desktop (Explorer, which runs as the signed-in player even when
// the caller was elevated) to start pszFile in pszDirectory, the way a double-click on the
// desktop would. FALSE when there is no such shell (no desktop window registered with the
// shell's window list, no COM), when it refuses, or when the texts cannot be converted.
// Loads ole32 and oleaut32 for the call only: Windows 95 without DCOM has no CoInitializeEx,
// and the setup's imports must stay those that every Windows has.
BOOL StartThroughDesktopShell(const char* pszFile, const char* pszDirectory);
