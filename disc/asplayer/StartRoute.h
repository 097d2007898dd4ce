// How the setup's finish page starts the game: as the player, not as the administrator the
// elevated setup runs as.
#pragma once
#include <windows.h>

// The ways a program can be started; the plug-in passes the system's, a test its own.
struct StartSystem {
    // TRUE when this process runs with an administrator's elevated token (Vista and later).
    BOOL (*pfnIsElevated)();
    // Asks the desktop's shell, which runs as the signed-in player, to start the program.
    // FALSE when the shell cannot be reached or refuses.
    BOOL (*pfnStartThroughDesktop)(const char* pszFile, const char* pszDirectory);
    // Creates the process from this one, with this process's token.
    BOOL (*pfnStartDirectly)(const char* pszFile, const char* pszDirectory);
};

enum StartRoute {
    kStartedThroughDesktop,
    kStartedDirectly,
    kNotStarted,
};

// Starts pszFile with pszDirectory as its current directory. Elevated, through the desktop's
// shell, so that the game's settings and saves land in the player's profile; where that
// shell cannot be reached, and wherever the setup is not elevated (Windows 95 to XP, or a
// setup started by an administrator without elevation), directly. bDirectOnly: directly in
// any case (a caller whose environment the program must inherit: the shell's is its own).
StartRoute StartAsPlayer(const char* pszFile, const char* pszDirectory, bool bDirectOnly,
                         const StartSystem& system);
